// Where the programs find their files: the current folder, the user's own
// folders with the first-use copy of the installed list, the names given on
// the command line or in the environment, and the messages of a missing file.
#include "files/file_places.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "settings/settings_file.h"
#include "support/folders.h"
#include "tests/files/places_fixture.h"

namespace orba {
namespace {

namespace fs = std::filesystem;

using testing::Places;
using testing::readFile;
using testing::writeFile;

TEST_F(Places, FirstUseCopiesTheInstalledListOnceAndNeverOverAUsersList) {
  {
    FilePlaces places(inputs());
    EXPECT_FALSE(fs::exists(userQth())) << "nothing is copied before the list is needed";
    EXPECT_EQ(places.qth(), userQth().string());
    EXPECT_EQ(readFile(userQth()), delivered);
    EXPECT_FALSE(places.qthFromFolderOnly());
  }
  // The user edits the copy; the installed list changes too (a new package).
  writeFile(userQth(), delivered.substr(0, 72));
  writeFile(installed, delivered + delivered.substr(0, 36));
  FilePlaces again(inputs());
  EXPECT_EQ(again.qth(), userQth().string());
  EXPECT_EQ(readFile(userQth()), delivered.substr(0, 72));
  EXPECT_FALSE(fs::exists(here / "ORBA.QTH"));
  for (const auto& entry : fs::directory_iterator(userQth().parent_path()))
    EXPECT_EQ(entry.path().filename(), "ORBA.QTH") << "a temporary file was left behind";
}

TEST_F(Places, TheCallTableLiesBesideTheLocationFileOrIsTheInstalledOne) {
  const fs::path installedTable = installed.parent_path() / "ORBA.PFX";
  writeFile(installedTable, "table\n");
  FilePlaces user(inputs());
  EXPECT_EQ(user.companion("ORBA.PFX"), installedTable.string());
  writeFile(userQth().parent_path() / "ORBA.PFX", "mine\n");
  EXPECT_EQ(user.companion("ORBA.PFX"), (userQth().parent_path() / "ORBA.PFX").string());

  // A folder set up the old way, its own list and no table, still places
  // call signs by the installed table; a table of its own wins.
  writeFile(here / "ORBA.QTH", delivered);
  FilePlaces folder(inputs());
  EXPECT_EQ(folder.companion("ORBA.PFX"), installedTable.string());
  writeFile(here / "ORBA.PFX", "folder's\n");
  EXPECT_EQ(folder.companion("ORBA.PFX"), (here / "ORBA.PFX").string());
  PlaceInputs named = inputs();
  named.qthOption = (root / "elsewhere/ORBA.QTH").string();
  EXPECT_EQ(FilePlaces(named).companion("ORBA.PFX"), installedTable.string());
}

TEST_F(Places, XdgFoldersWinOverTheHomeDefaults) {
  PlaceInputs in = inputs();
  in.dataHome = (root / "data").string();
  in.configHome = (root / "config").string();
  FilePlaces places(in);
  EXPECT_EQ(places.qth(), (root / "data/orba/ORBA.QTH").string());
  EXPECT_EQ(places.settings(), (root / "config/orba/ORBA36.INI").string());
  EXPECT_TRUE(fs::exists(root / "data/orba/ORBA.QTH"));
  // A relative XDG value does not count.
  in.dataHome = "data";
  in.configHome = "config";
  FilePlaces relative(in);
  EXPECT_EQ(relative.settings(), userIni().string());
  EXPECT_EQ(relative.qth(), userQth().string());
}

TEST_F(Places, CurrentFolderFilesWinAndKeepTheSettingsThere) {
  writeFile(here / "ORBA.QTH", delivered);
  writeFile(userIni(), "user's\n");
  FilePlaces places(inputs());
  EXPECT_EQ(places.qth(), (here / "ORBA.QTH").string());
  // A folder with its own location file keeps its settings in it, even before
  // the first save: the user's settings do not leak into it.
  EXPECT_EQ(places.settings(), (here / "ORBA36.INI").string());
  EXPECT_TRUE(places.qthFromFolderOnly());
  EXPECT_FALSE(fs::exists(userQth()));

  // Settings alone in the current folder win too; the list is then the user's.
  fs::remove(here / "ORBA.QTH");
  writeFile(here / "ORBA36.INI", "here\n");
  FilePlaces settingsOnly(inputs());
  EXPECT_EQ(settingsOnly.settings(), (here / "ORBA36.INI").string());
  EXPECT_EQ(settingsOnly.qth(), userQth().string());
}

TEST_F(Places, NamedFilesWinOverEveryPlace) {
  writeFile(here / "ORBA.QTH", delivered);
  writeFile(here / "ORBA36.INI", "here\n");
  struct Case {
    std::string qthOption, qthEnv, settingsOption, settingsEnv, qth, settings;
  } cases[] = {
      {"a.qth", "", "a.ini", "", "a.qth", "a.ini"},
      {"", "e.qth", "", "e.ini", "e.qth", "e.ini"},
      {"a.qth", "e.qth", "a.ini", "e.ini", "a.qth", "a.ini"},
  };
  for (const auto& c : cases) {
    PlaceInputs in = inputs();
    in.qthOption = c.qthOption;
    in.qthEnv = c.qthEnv;
    in.settingsOption = c.settingsOption;
    in.settingsEnv = c.settingsEnv;
    FilePlaces places(in);
    EXPECT_EQ(places.qth(), c.qth);
    EXPECT_EQ(places.settings(), c.settings);
    EXPECT_EQ(places.qthToWrite(), c.qth);
    EXPECT_FALSE(places.qthFromFolderOnly());
    EXPECT_EQ(places.qthLookedIn(), std::vector<std::string>{c.qth});
  }
}

TEST_F(Places, WithoutAHomeTheCurrentFolderThenTheInstalledListIsRead) {
  // No home, or a relative one (ignored as relative XDG values are).
  for (const std::string noHome : {"", "relative/home"}) {
    PlaceInputs in = inputs();
    in.home = noHome;
    FilePlaces places(in);
    EXPECT_EQ(places.qth(), installed.string()) << "read where it lies, nothing to copy it to";
    EXPECT_EQ(places.settings(), (here / "ORBA36.INI").string());
    EXPECT_EQ(places.qthToWrite(), (here / "ORBA.QTH").string());
    EXPECT_FALSE(places.qthFromFolderOnly());
    const std::vector<std::string> looked{(here / "ORBA.QTH").string(), "the installed list " + installed.string()};
    EXPECT_EQ(places.qthLookedIn(), looked);
    EXPECT_FALSE(fs::exists(fs::path(home) / ".local")) << "a relative home was used";
  }
  fs::remove(installed);
  PlaceInputs in = inputs();
  in.home.clear();
  FilePlaces places(in);
  EXPECT_EQ(places.qth(), (here / "ORBA.QTH").string());
  EXPECT_TRUE(places.qthFromFolderOnly());
}

TEST_F(Places, AMissingInstalledListNamesEveryPlaceLookedIn) {
  fs::remove(installed);
  FilePlaces places(inputs());
  EXPECT_EQ(places.qth(), userQth().string());
  EXPECT_FALSE(fs::exists(userQth()));
  EXPECT_FALSE(places.qthFromFolderOnly());
  const std::vector<std::string> looked{(here / "ORBA.QTH").string(), userQth().string(),
                                        "the installed list " + installed.string()};
  EXPECT_EQ(places.qthLookedIn(), looked);
}

TEST_F(Places, ASaveLandsInTheUsersFolderAndIsWhatTheNextRunReads) {
  // A save from the built-in defaults lands in the user's folder (made for it).
  Params p;
  FilePlaces first(inputs());
  ASSERT_EQ(first.settings(), userIni().string());
  readSettingsFile(p, first.settings());
  p.FLUX = 200;
  ASSERT_TRUE(writeSettingsFile(p, first.settings()));
  ASSERT_TRUE(fs::exists(userIni()));
  EXPECT_FALSE(fs::exists(here / "ORBA36.INI"));

  FilePlaces second(inputs());
  Params q;
  readSettingsFile(q, second.settings());
  EXPECT_EQ(q.FLUX, 200);
}

TEST(TakeFileOptions, TakesBothNamesAnywhereBeforeALoneDoubleDash) {
  struct Case {
    std::vector<std::string> args, rest;
    std::string qth, settings, error;
  } cases[] = {
      {{}, {}, "", "", ""},
      {{"--qth", "a", "chart"}, {"chart"}, "a", "", ""},
      {{"chart", "--qth=a", "--settings", "b", "--json"}, {"chart", "--json"}, "a", "b", ""},
      {{"--settings=b"}, {}, "", "b", ""},
      {{"bands", "--", "--qth", "a"}, {"bands", "--", "--qth", "a"}, "", "", ""},
      {{"chart", "--qth"}, {"chart", "--qth"}, "", "", "--qth needs a file name"},
      {{"--settings="}, {"--settings="}, "", "", "--settings needs a file name"},
      {{"--qthx", "a"}, {"--qthx", "a"}, "", "", ""},
  };
  for (const auto& c : cases) {
    PlaceInputs in;
    std::string error;
    EXPECT_EQ(takeFileOptions(c.args, in, error), c.rest);
    EXPECT_EQ(in.qthOption, c.qth);
    EXPECT_EQ(in.settingsOption, c.settings);
    EXPECT_EQ(error, c.error);
  }
}

// Without HOME (or with a relative one) the home came from nowhere: the
// password database's home is the user's.
TEST(PlacesEnvironment, WithoutAUsableHomeThePasswordDatabaseGivesIt) {
  const char* before = std::getenv("HOME");
  const std::string saved = before ? before : "";
  const passwd* pw = ::getpwuid(::getuid());
  ASSERT_NE(pw, nullptr);
  const std::string expected = pw->pw_dir[0] == '/' ? pw->pw_dir : "";
  for (const char* value : {static_cast<const char*>(nullptr), "relative"}) {
    if (value)
      ::setenv("HOME", value, 1);
    else
      ::unsetenv("HOME");
    EXPECT_EQ(PlaceInputs::fromEnvironment().home, expected) << (value ? value : "unset");
  }
  ::setenv("HOME", "/somewhere/else", 1);
  EXPECT_EQ(PlaceInputs::fromEnvironment().home, "/somewhere/else");
  if (before)
    ::setenv("HOME", saved.c_str(), 1);
  else
    ::unsetenv("HOME");
}

}  // namespace
}  // namespace orba
