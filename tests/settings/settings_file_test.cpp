// The settings file: its exact text, round trips, damaged files and failed saves.
#include "settings/settings_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "screen/file_errors.h"
#include "screen/script_backend.h"
#include "settings/emissions.h"
#include "settings/settings_prompts.h"
#include "support/folders.h"
#include "tests/locations/file_size_limit.h"

namespace orba {
namespace {

namespace fs = std::filesystem;

fs::path freshFolder() { return testing::uniqueFolder("settings"); }

std::string readFile(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void writeFile(const fs::path& f, const std::string& text) {
  std::ofstream out(f, std::ios::binary);
  out << text;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0, end;
  while ((end = text.find("\r\n", start)) != std::string::npos) {
    out.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
  return out;
}

struct Console {
  explicit Console(const std::string& keys = "") : backend(keys), screen(backend) {}
  ScriptBackend backend;
  Screen screen;
  Params p;
  MainState m;
};

Params defaults() {
  Params p;
  applyDefaults(p);
  return p;
}

// What every loaded file must give, however damaged: values the engine can use.
void expectSafe(const Params& p, const std::string& what) {
  EXPECT_TRUE(p.FR >= 2 && p.FR <= 55) << what;
  EXPECT_TRUE(p.POWER >= 1 && p.POWER <= 500000) << what;
  EXPECT_TRUE(p.RBW >= 10 && p.RBW <= 20000) << what;
  EXPECT_TRUE(p.FLUX >= 64 && p.FLUX <= 362) << what;
  EXPECT_TRUE(p.LANTHT >= 10 && p.RANTHT >= 10) << what;
  EXPECT_TRUE(p.TAKEOFF >= 0 && p.TAKEOFF <= 45) << what;
  EXPECT_LE(std::fabs(p.LLAT), 89.9f) << what;
  EXPECT_LE(std::fabs(p.RLAT), 89.9f) << what;
  EXPECT_NE(std::fabs(p.LLAT), std::fabs(p.RLAT)) << what;
  EXPECT_NE(std::fabs(p.LLON), std::fabs(p.RLON)) << what;
  EXPECT_EQ(p.SPMODES.size(), 8u) << what;
  EXPECT_FALSE(antennaText(p.LANT).empty()) << what;
  EXPECT_FALSE(antennaText(p.RANT).empty()) << what;
  EXPECT_TRUE(p.PMODE == "N" || p.PMODE == "S" || p.PMODE == "B" || p.PMODE == "C") << what;
}

TEST(SettingsFile, DefaultsGiveTheKnownText) {
  auto l = lines(settingsText(defaults()));
  ASSERT_EQ(l.size(), 62u);
  EXPECT_EQ(l[0], "3,0,0,14.2,\"3 El Beam\"");
  EXPECT_EQ(l[1], "\"INT\",50,\"TH\",\"Dipole\",40");
  EXPECT_EQ(l[2], "\"DI\",120,\"Your Call\",\"R\"");
  EXPECT_EQ(l[3], "40,100,\" (G)\",\"London\"");
  EXPECT_EQ(l[4], "51.5,.1,100,12");
  EXPECT_EQ(l[5], "2800,\"******RE\",\"Residential\",72.5");
  EXPECT_EQ(l[6], "\"W1\"");
  EXPECT_EQ(l[20], "\"KH6\"");
  EXPECT_EQ(l[21], "0");
  EXPECT_EQ(l[36], "15");
  EXPECT_EQ(l[37], "1");
  EXPECT_EQ(l[60], "24");
  EXPECT_EQ(l[61], "\"N\",0,25");
}

TEST(SettingsFile, SaveThenLoadGivesBackWhatWasSaved) {
  auto dir = freshFolder();
  Console c;
  c.p = defaults();
  c.p.RNAME = "Washington, D.C.";
  c.p.LNAME = "G3XYZ \"home\"";  // a quote cannot be stored; it comes back as an apostrophe
  c.p.LLAT = -33.9f;
  c.p.LLON = -151.2f;
  c.p.RLAT = 0.5f;
  c.p.RLON = 77.25f;
  c.p.FR = 7.015f;
  c.p.POWER = 1500;
  c.p.TAKEOFF = 12;
  c.p.CLOCKADJ = -5;
  c.p.FORMFEED = 1;
  c.p.GAINMODE = "12.5";
  c.p.SPMODES = "XA**XLQU";
  c.p.NOISETEXT = "Quiet";
  c.p.MMNOISE = 53.6f;
  c.p.ZONESAVED = "VE5";
  c.p.PMODE = "C";
  c.p.PVAR = 100;
  c.p.ANTIPODAL = 0;
  c.p.REMLIST[3] = "VP8";
  c.p.CLR[7] = 3;
  c.p.LOCNOISE[24] = -1;
  const Params saved = c.p;
  ASSERT_EQ(saveSettings(c.screen, c.p, (dir / "ORBA36.INI").string()), 0);
  EXPECT_FALSE(fs::exists(dir / "ORBA36.INI.tmp"));
  EXPECT_EQ(lines(readFile(dir / "ORBA36.INI")).size(), 62u);

  Console d;
  d.m.SETUPKEY = "C";
  loadSettings(d.screen, d.p, d.m, (dir / "ORBA36.INI").string());
  EXPECT_EQ(d.p.RNAME, "Washington, D.C.");
  EXPECT_EQ(d.p.LNAME, "G3XYZ 'home'");
  d.p.LNAME = saved.LNAME;
  EXPECT_EQ(settingsText(d.p), settingsText(saved));
  EXPECT_EQ(d.p.SSN, ssnFromFlux(saved.FLUX));
  EXPECT_TRUE(d.p.LTAG.empty());
  EXPECT_TRUE(d.m.SETUPKEY.empty());
}

TEST(SettingsFile, MissingFileGivesTheBuiltInDefaults) {
  auto dir = freshFolder();
  Console c;
  c.p.PVAR = 100;
  loadSettings(c.screen, c.p, c.m, (dir / "ORBA36.INI").string());
  EXPECT_EQ(settingsText(c.p), settingsText([] {
              Params d = defaults();
              d.PVAR = 100;
              return d;
            }()));
  EXPECT_EQ(c.p.SSN, 47);
  EXPECT_FALSE(fs::exists(dir / "ORBA36.INI")) << "loading creates nothing";
}

TEST(SettingsFile, TwoLetterSiteNoiseGainsTheOffFlags) {
  Params p = defaults();
  std::string text = settingsText(p);
  auto pos = text.find("\"******RE\"");
  text.replace(pos, 10, "\"RU\"");
  readSettingsItems(text, p);
  settleSettings(p);
  EXPECT_EQ(p.SPMODES, "******RU");
}

TEST(SettingsFile, TruncatedFilesLoadWithoutStopping) {
  const std::string full = settingsText(defaults());
  auto dir = freshFolder();
  for (std::size_t cut = 0; cut < full.size(); cut += 3) {
    writeFile(dir / "ORBA36.INI", full.substr(0, cut));
    Console c;
    loadSettings(c.screen, c.p, c.m, (dir / "ORBA36.INI").string());
    expectSafe(c.p, "cut at " + std::to_string(cut));
  }
}

TEST(SettingsFile, ItemsNotReadKeepTheirBuiltInDefaults) {
  Params p = defaults();
  p.RNAME = "Tokyo";
  p.REMLIST[15] = "ZL";
  p.PVAR = 100;
  const std::string text = settingsText(p);
  Console c;
  c.p.PVAR = 1;
  auto dir = freshFolder();
  writeFile(dir / "ORBA36.INI", text.substr(0, text.find("\"ZL\"")));  // ends before REMLIST(15)
  loadSettings(c.screen, c.p, c.m, (dir / "ORBA36.INI").string());
  EXPECT_EQ(c.p.RNAME, "Tokyo");
  EXPECT_EQ(c.p.REMLIST[15], "KH6");
  EXPECT_EQ(c.p.PVAR, 1) << "PVAR has no built-in default and keeps its value";
}

TEST(SettingsFile, GarbledItemsTakeTheirDefaults) {
  struct Case {
    const char* what;
    const char* text;
  };
  const Case kCases[] = {
      {"text for numbers", "abc,\"x\",zz,\"14.2\",3 El Beam\r\n"},
      {"unclosed quote", "3,0,0,14.2,\"3 El Beam\r\n\"INT\",50,\"TH\r\n"},
      {"binary rubbish", "\x01\x02\xff,,,\r\r\n\n,\"\",-,.,1e,--5\r\n"},
      {"huge and tiny numbers", "1e300,99999,-99999,1e-300,\"\"\r\n\"x\",1e39,\"\",\"\",-1e39\r\n"},
  };
  for (const auto& c : kCases) {
    Params p = defaults();
    readSettingsItems(c.text, p);
    settleSettings(p);
    expectSafe(p, c.what);
    EXPECT_EQ(p.TAKEOFF, 3) << c.what;
    EXPECT_EQ(p.CLOCKADJ, 0) << c.what;
    EXPECT_FLOAT_EQ(p.FR, 14.2f) << c.what;
  }
}

TEST(SettingsFile, EditedValuesOutsideTheirRangesAreMadeSafe) {
  Params p = defaults();
  p.LLAT = 40;
  p.RLAT = -40;
  p.LLON = 100;
  p.RLON = -100;  // mirrored sites
  p.POWER = 0;
  p.RBW = 0;
  p.FR = 0;
  p.LANTHT = 0;
  p.TAKEOFF = 90;
  p.FLUX = 0;
  p.LANT = "YAGI";
  p.PMODE = "Q";
  p.ZONESAVED = "VE9";
  p.GAINMODE = "0";
  p.SPMODES = "ABCDEFZZ";
  std::string text = settingsText(p);
  Params q = defaults();
  readSettingsItems(text, q);
  settleSettings(q);
  expectSafe(q, "edited");
  EXPECT_EQ(q.POWER, 120);
  EXPECT_EQ(q.RBW, 2800);
  EXPECT_EQ(q.LANT, "TH");
  EXPECT_EQ(q.LANTTEXT, "3 El Beam");
  EXPECT_EQ(q.ZONESAVED, "R");
  EXPECT_EQ(q.GAINMODE, "INT");
  EXPECT_EQ(q.SPMODES, "******RE");
  EXPECT_NEAR(q.RLAT, -39.9, 1e-5);
  EXPECT_NEAR(q.RLON, -99.9, 1e-5);
}

// The file holds no emission; band openings loaded from it rated every
// prefix with zero thresholds and showed an empty "Mode".
TEST(SettingsFile, BandOpeningsDefaultWithoutAnEmissionRatesForSsb) {
  auto dir = freshFolder();
  Params saved = defaults();
  saved.PMODE = "B";
  writeFile(dir / "ORBA36.INI", settingsText(saved));
  Console c;
  loadSettings(c.screen, c.p, c.m, (dir / "ORBA36.INI").string());
  EXPECT_EQ(c.p.EMCODE, bandOpeningsEmission("SS"));

  c.p.EMCODE = bandOpeningsEmission("CW");  // an emission chosen in this run is kept by a reload
  loadSettings(c.screen, c.p, c.m, (dir / "ORBA36.INI").string());
  EXPECT_EQ(c.p.EMCODE, bandOpeningsEmission("CW"));

  saved.PMODE = "N";
  writeFile(dir / "ORBA36.INI", settingsText(saved));
  Console chart;
  loadSettings(chart.screen, chart.p, chart.m, (dir / "ORBA36.INI").string());
  EXPECT_EQ(chart.p.EMCODE, nullptr);
}

TEST(SettingsFile, AnUnopenableFileIsFatal) {
  auto dir = freshFolder();
  fs::create_directory(dir / "ORBA36.INI");
  Console c;
  EXPECT_THROW(loadSettings(c.screen, c.p, c.m, (dir / "ORBA36.INI").string()), ProgramEnd);
  EXPECT_NE(c.screen.text().find("FATAL ERROR, CODE # 75"), std::string::npos);
}

// The load and the save themselves need no screen: they say what happened,
// and the caller chooses how to tell the user.
TEST(SettingsFile, LoadAndSaveWithoutAScreenReturnTheirResult) {
  auto dir = freshFolder();
  const std::string path = (dir / "ORBA36.INI").string();
  Params p;
  p.LTAG = " (G)";
  SettingsResult missing = readSettingsFile(p, path);
  EXPECT_TRUE(missing);
  EXPECT_FALSE(missing.found);
  EXPECT_EQ(settingsText(p), settingsText(defaults()));
  EXPECT_EQ(p.LTAG, "");

  Params changed = defaults();
  changed.FLUX = 222;
  EXPECT_TRUE(writeSettingsFile(changed, path).found);
  SettingsResult loaded = readSettingsFile(p, path);
  EXPECT_TRUE(loaded.found);
  EXPECT_EQ(p.FLUX, 222);
  EXPECT_EQ(p.SSN, ssnFromFlux(222));

  fs::remove(path);
  fs::create_directory(path);
  p.FLUX = 99;
  SettingsResult unreadable = readSettingsFile(p, path);
  EXPECT_FALSE(unreadable);
  EXPECT_EQ(unreadable.code, kPathAccessError);
  EXPECT_EQ(p.FLUX, defaults().FLUX) << "the built-in defaults in its place";
  EXPECT_EQ(settingsFailureText(unreadable, path, "read"), path + " cannot be read: Is a directory");

  fs::create_directory(path + ".tmp");
  EXPECT_EQ(writeSettingsFile(changed, path).code, kPathAccessError);
}

// The fatal message showed for three seconds on the program's screen and was
// gone with it; neither the file nor the cause was named.
TEST(SettingsFile, AFatalErrorStaysReadableAndNamesTheFileAndTheReason) {
  auto dir = freshFolder();
  fs::create_directory(dir / "ORBA36.INI");
  Console c;
  try {
    loadSettings(c.screen, c.p, c.m, (dir / "ORBA36.INI").string());
    ADD_FAILURE() << "an unreadable settings file was not fatal";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(end.notice, std::string(25, ' ') + "FATAL ERROR, CODE # 75\n");
    EXPECT_EQ(end.reason, "orba36: " + (dir / "ORBA36.INI").string() + " cannot be read: Is a directory\n");
  }
}

TEST(SettingsFile, AFailedSaveLeavesTheOldFileWhole) {
  auto dir = freshFolder();
  const std::string old = settingsText(defaults());
  writeFile(dir / "ORBA36.INI", old);
  Params p = defaults();
  p.RNAME = "Changed";

  // The temporary file cannot be made (its name, longer than the target's,
  // is too long for the folder): a fatal error, the old file untouched.
  const fs::path longName = dir / std::string(250, 'I');
  writeFile(longName, old);
  Console c;
  EXPECT_THROW(saveSettings(c.screen, p, longName.string()), ProgramEnd);
  EXPECT_EQ(readFile(longName), old);

  // A full disk: the three-line message, code 61, the old file untouched.
  {
    Console d;
    {
      FileSizeLimit limit(100);  // the new text is some 750 bytes
      ASSERT_TRUE(limit.ok());
      EXPECT_EQ(saveSettings(d.screen, p, (dir / "ORBA36.INI").string()), 61);
    }
    EXPECT_EQ(readFile(dir / "ORBA36.INI"), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "a temporary was left";
    const std::string screen = d.screen.text();
    EXPECT_NE(screen.find("Disk is full or write-protected. Please make"), std::string::npos);
    EXPECT_NE(screen.find("space on this disk, or copy ORBA to one with"), std::string::npos);
    EXPECT_NE(screen.find("about 750 bytes of free space for ORBA36.INI"), std::string::npos);
  }
}

TEST(SettingsFile, TimeQuestionOnlyWhenTheClockHasMoved) {
  auto dir = freshFolder();
  {
    Console c;  // clock 22:30
    c.p.TIMETEXT = "22:30";
    c.m.TIMESRC = TimeSource::SiteChanged;
    loadSettings(c.screen, c.p, c.m, (dir / "ORBA36.INI").string(), true);
    EXPECT_EQ(c.m.TIMESRC, TimeSource::SiteChanged) << "same minute: no question";
  }
  struct Case {
    const char* keys;
    TimeSource timesrc;
  };
  for (auto k : {Case{"t", TimeSource::Stored}, Case{"x ", TimeSource::Clock}, Case{"C", TimeSource::Clock}}) {
    Console c(k.keys);
    c.p.TIMETEXT = "22:29";
    loadSettings(c.screen, c.p, c.m, (dir / "ORBA36.INI").string(), true);
    EXPECT_EQ(c.m.TIMESRC, k.timesrc) << k.keys;
    EXPECT_EQ(c.backend.keysLeft(), 0u) << k.keys;
    EXPECT_EQ(c.screen.rowText(8).substr(14, 44), "To keep the time and date unchanged, enter T");
  }
  Console c;
  c.p.TIMETEXT = "00:00";
  loadSettings(c.screen, c.p, c.m, (dir / "ORBA36.INI").string());
  EXPECT_EQ(c.backend.presents, 0) << "only set-up option D asks";
}

TEST(SettingsFile, AWriteProtectedFileIsNotReplacedBySave) {
  auto dir = freshFolder();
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
    ASSERT_EQ(::chown(dir.c_str(), nobody, nobody), 0);
    ASSERT_EQ(::chown((dir / "ORBA36.INI").c_str(), nobody, nobody), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(99);
      ::_exit(save() & 0xff);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    code = WEXITSTATUS(status);
    ASSERT_NE(code, 99) << "cannot run as an ordinary user";
  }
  EXPECT_EQ(code, 70);
  EXPECT_EQ(readFile(dir / "ORBA36.INI"), old);
  EXPECT_FALSE(fs::exists(dir / "ORBA36.INI.tmp"));
}

}  // namespace
}  // namespace orba
