// What the tests of the settings file and of its screens share: a fresh
// folder, the whole text of a file, and the built-in defaults.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "settings/params.h"
#include "support/folders.h"

namespace orba::testing {

namespace fs = std::filesystem;

inline fs::path settingsFolder() { return testing::uniqueFolder("settings"); }

inline std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0, end;
  while ((end = text.find("\r\n", start)) != std::string::npos) {
    out.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
  return out;
}

inline Params defaults() {
  Params p;
  applyDefaults(p);
  return p;
}

}  // namespace orba::testing
