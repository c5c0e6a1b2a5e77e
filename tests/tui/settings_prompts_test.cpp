// The settings file's screens: the load that empties the set-up key, the
// fatal errors, the message of a failed save and the time question.
#include "tui/entry/settings_prompts.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "screen/script_backend.h"
#include "settings/settings_file.h"
#include "tests/locations/file_size_limit.h"
#include "tests/settings/settings_file_fixture.h"

namespace orba {
namespace {

namespace fs = std::filesystem;
using testing::defaults;
using testing::readFile;
using testing::settingsFolder;
using testing::writeFile;

// A scripted terminal with the parameters and state that a load fills in. backend is declared
// before screen because members are built in that order and the screen is built on it.
struct Console {
  explicit Console(const std::string& keys = "") : backend(keys), screen(backend) {}
  ScriptBackend backend;
  Screen screen;
  Params p;
  MainState m;
};

// The console's own parameters never held Tokyo, so the name can only come from the file.
TEST(SettingsFile, ALoadEmptiesTheSetUpKey) {
  auto dir = settingsFolder();
  Params p = defaults();
  p.RNAME = "Tokyo";
  Console c;
  ASSERT_EQ(saveSettings(c.screen, p, (dir / "ORBA36.INI").string()), 0);
  c.m.SETUPKEY = "C";
  loadSettings(c.screen, c.p, c.m, (dir / "ORBA36.INI").string());
  EXPECT_EQ(c.p.RNAME, "Tokyo");
  EXPECT_TRUE(c.m.SETUPKEY.empty());
  EXPECT_EQ(c.backend.presents, 0) << "a load from the loop top shows nothing";
}

// A folder standing at the file's path makes the read fail, even for root.
TEST(SettingsFile, AnUnopenableFileIsFatal) {
  auto dir = settingsFolder();
  fs::create_directory(dir / "ORBA36.INI");
  Console c;
  EXPECT_THROW(loadSettings(c.screen, c.p, c.m, (dir / "ORBA36.INI").string()), ProgramEnd);
  EXPECT_NE(c.screen.text().find("FATAL ERROR, CODE # 75"), std::string::npos);
}

// The fatal message showed for three seconds on the program's screen and was
// gone with it; neither the file nor the cause was named.
TEST(SettingsFile, AFatalErrorStaysReadableAndNamesTheFileAndTheReason) {
  auto dir = settingsFolder();
  fs::create_directory(dir / "ORBA36.INI");
  Console c;
  try {
    loadSettings(c.screen, c.p, c.m, (dir / "ORBA36.INI").string());
    // Without this line a load that returned normally would pass, since the checks stand in the
    // handler.
    ADD_FAILURE() << "an unreadable settings file was not fatal";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(end.notice, std::string(25, ' ') + "FATAL ERROR, CODE # 75\n");
    EXPECT_EQ(end.reason, "orba36: " + (dir / "ORBA36.INI").string() + " cannot be read: Is a directory\n");
  }
}

TEST(SettingsFile, AFailedSaveLeavesTheOldFileWhole) {
  auto dir = settingsFolder();
  const std::string old = settingsText(defaults());
  writeFile(dir / "ORBA36.INI", old);
  Params p = defaults();
  p.RNAME = "Changed";

  // The temporary file cannot be made (its name, longer than the target's,
  // is too long for the folder): a fatal error, the old file untouched.
  const fs::path longName = dir / std::string(250, 'I');
  // 250 bytes fit the usual limit of 255 for one name, so this file can exist, but a suffix of
  // more than five bytes does not fit.
  writeFile(longName, old);
  Console c;
  EXPECT_THROW(saveSettings(c.screen, p, longName.string()), ProgramEnd);
  EXPECT_EQ(readFile(longName), old);

  // A full disk: the three-line message, code 61, the old file untouched.
  {
    Console d;
    {
      // The inner block ends the limit's life before the files are read back. Unlike the failure
      // above, this one returns a code and the program goes on.
      FileSizeLimit limit(100);  // the new text is some 750 bytes
      ASSERT_TRUE(limit.ok());
      EXPECT_EQ(saveSettings(d.screen, p, (dir / "ORBA36.INI").string()), 61);
    }
    EXPECT_EQ(readFile(dir / "ORBA36.INI"), old);
    // The two entries are ORBA36.INI and the long name; a third would be a leftover from either
    // failed save.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "a temporary was left";
    const std::string screen = d.screen.text();
    EXPECT_NE(screen.find("Disk is full or write-protected. Please make"), std::string::npos);
    EXPECT_NE(screen.find("space on this disk, or copy ORBA to one with"), std::string::npos);
    EXPECT_NE(screen.find("about 750 bytes of free space for ORBA36.INI"), std::string::npos);
  }
}

TEST(SettingsFile, TimeQuestionOnlyWhenTheClockHasMoved) {
  auto dir = settingsFolder();
  {
    Console c;  // clock 22:30
    c.p.TIMETEXT = "22:30";
    // Neither answer to the question gives SiteChanged, so finding it unchanged shows that nothing
    // was asked.
    c.m.TIMESRC = TimeSource::SiteChanged;
    loadSettings(c.screen, c.p, c.m, (dir / "ORBA36.INI").string(), true);
    EXPECT_EQ(c.m.TIMESRC, TimeSource::SiteChanged) << "same minute: no question";
  }
  struct Case {
    const char* keys;
    TimeSource timesrc;
  };
  // T keeps the stored time, in lower case too. In "x " the x settles nothing and the space does:
  // had x been enough, keysLeft would be 1.
  for (auto k : {Case{"t", TimeSource::Stored}, Case{"x ", TimeSource::Clock}, Case{"C", TimeSource::Clock}}) {
    Console c(k.keys);
    c.p.TIMETEXT = "22:29";
    loadSettings(c.screen, c.p, c.m, (dir / "ORBA36.INI").string(), true);
    EXPECT_EQ(c.m.TIMESRC, k.timesrc) << k.keys;
    EXPECT_EQ(c.backend.keysLeft(), 0u) << k.keys;
    EXPECT_EQ(c.screen.rowText(8).substr(14, 44), "To keep the time and date unchanged, enter T");
  }
  Console c;
  // The time differs from the clock's 22:30, so only the omitted last argument holds the question
  // back.
  c.p.TIMETEXT = "00:00";
  loadSettings(c.screen, c.p, c.m, (dir / "ORBA36.INI").string());
  EXPECT_EQ(c.backend.presents, 0) << "only set-up option D asks";
}

// Renaming a new file over an old one needs write permission on the folder alone, so the save must
// heed the file's own mode.
TEST(SettingsFile, AWriteProtectedFileIsNotReplacedBySave) {
  auto dir = settingsFolder();
  const std::string old = settingsText(defaults());
  writeFile(dir / "ORBA36.INI", old);
  fs::permissions(dir / "ORBA36.INI", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Params p = defaults();
  p.RNAME = "Changed";
  auto save = [&] {
    Console c;
    try {
      return saveSettings(c.screen, p, (dir / "ORBA36.INI").string());
    } catch (const ProgramEnd&) { return -1; }
  };
  int code = 0;
  if (::geteuid() != 0) {
    code = save();
  } else {
    // Root may write any file: the save runs as an ordinary user.
    const uid_t nobody = 65534;
    // The user owns both folder and file, so only the read-only mode can cause the refusal.
    ASSERT_EQ(::chown(dir.c_str(), nobody, nobody), 0);
    ASSERT_EQ(::chown((dir / "ORBA36.INI").c_str(), nobody, nobody), 0);
    // Giving up root cannot be undone, so a child does it and the test process keeps its rights.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The group goes first: after setuid the process may no longer change it. _exit skips the
      // exit handlers and buffers copied from the parent.
      if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(99);
      ::_exit(save() & 0xff);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // An exit status holds eight bits, so a ProgramEnd in the child, -1, arrives as 255, distinct
    // from 70 and 99.
    code = WEXITSTATUS(status);
    ASSERT_NE(code, 99) << "cannot run as an ordinary user";
  }
  EXPECT_EQ(code, 70);
  EXPECT_EQ(readFile(dir / "ORBA36.INI"), old);
  EXPECT_FALSE(fs::exists(dir / "ORBA36.INI.tmp"));
}

}  // namespace
}  // namespace orba
