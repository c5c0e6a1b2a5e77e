// A fresh test folder for the file places: an empty current folder, a home
// without user files, and an installed list; what the files and the command
// line tests of the places share.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "files/file_places.h"
#include "support/folders.h"

namespace orba::testing {

namespace fs = std::filesystem;

// A fresh folder per test: an empty current folder, a home without user
// files, and an installed list under usr/share/orba.
struct Places : ::testing::Test {
  fs::path root, here, home, installed;
  std::string delivered;

  void SetUp() override {
    root = testing::uniqueFolder("places");
    here = root / "here";
    home = root / "home";
    installed = root / "usr/share/orba/ORBA.QTH";
    fs::create_directories(here);
    fs::create_directories(home);
    delivered = readFile(fs::path(ORBA_BINARY_DIR) / "ORBA.QTH");
    writeFile(installed, delivered);
  }

  PlaceInputs inputs() const {
    PlaceInputs in;
    in.home = home.string();
    in.installedList = installed.string();
    in.folder = here.string();
    return in;
  }
  fs::path userQth() const { return home / ".local/share/orba/ORBA.QTH"; }
  fs::path userIni() const { return home / ".config/orba/ORBA36.INI"; }
};

}  // namespace orba::testing
