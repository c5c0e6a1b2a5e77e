// The set-up menu and the background text, driven by key scripts in a fresh folder.
#include "tui/entry/setup_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "screen/script_backend.h"
#include "settings/settings_file.h"
#include "support/folders.h"
#include "support/golden.h"
#include "support/sample_params.h"
#include "tests/locations/file_size_limit.h"

namespace orba {
namespace {

namespace fs = std::filesystem;
using testing::expectGolden;

// Keeps the screen as it stood at each timed pause, since a message is often
// gone by the time the keys run out.
struct RecordingBackend : ScriptBackend {
  explicit RecordingBackend(const std::string& keys) : ScriptBackend(keys) {}
  void present(const Screen& s) override {
    ScriptBackend::present(s);
    last = s.text();
  }
  void sleep(double seconds) override {
    ScriptBackend::sleep(seconds);
    atPause.push_back(last);
  }
  std::string last;
  std::vector<std::string> atPause;
};

struct Console {
  explicit Console(const std::string& keys = "") : folder(testing::freshFolder(false)), backend(keys), screen(backend) {
    p = testing::scriptClockParams();
    links.countryList = [this](int c) { countryCalls.push_back(c); };
  }
  // Runs the menu; false when the keys ran out with a screen still waiting.
  bool run() {
    try {
      setupMenu(screen, p, m, (folder / "ORBA36.INI").string(), links);
      return true;
    } catch (const InputEnded&) { return false; }
  }
  // Writes p as the settings file, as a save from an earlier run would have.
  void storeFile(const Params& stored) {
    std::ofstream(folder / "ORBA36.INI", std::ios::binary) << settingsText(stored);
  }
  Params fileParams() const {
    Params f;
    applyDefaults(f);
    std::ifstream in(folder / "ORBA36.INI", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    readSettingsItems(text, f);
    settleSettings(f);
    return f;
  }
  // How many timed pauses showed the text.
  int shownAtPause(const std::string& text) const {
    int n = 0;
    for (const auto& t : backend.atPause) n += t.find(text) != std::string::npos;
    return n;
  }

  fs::path folder;
  RecordingBackend backend;
  Screen screen;
  Params p;
  MainState m;
  SetupLinks links;
  std::vector<int> countryCalls;
};

Params defaults() {
  Params p;
  applyDefaults(p);
  return p;
}

// ---- the menu ----

TEST(SetupMenu, Screen) {
  Console c;
  EXPECT_FALSE(c.run());
  expectGolden(c.screen.text(), "setup_menu");
  EXPECT_EQ(c.screen.at(7, 29).bg, 1);
  EXPECT_EQ(c.screen.at(10, 18).fg, 1);
  EXPECT_EQ(c.screen.at(10, 18).bg, 7);
  EXPECT_EQ(c.screen.row(), 24) << "the cursor stays at the end of the last line";
  EXPECT_EQ(c.screen.col(), 58);
}

TEST(SetupMenu, OtherKeysBeepAndTheMenuWaits) {
  Console c("q1\rl");
  EXPECT_TRUE(c.run());
  EXPECT_EQ(c.backend.beeps, 3);
  EXPECT_EQ(c.countryCalls, std::vector<int>{0}) << "L asks for the first character of the list";
  EXPECT_EQ(c.m.SETUPKEY, "L");
  EXPECT_EQ(c.backend.keysLeft(), 0u);
}

TEST(SetupMenu, DReturnsToTheStoredDefaults) {
  Console c("d");
  Params stored = defaults();
  stored.FLUX = 150;
  c.storeFile(stored);
  c.p.FLUX = 220;
  c.p.RNAME = "Typed";
  c.m.SETUPKEY = "X";
  EXPECT_TRUE(c.run());
  EXPECT_EQ(c.p.FLUX, 150);
  EXPECT_EQ(c.p.SSN, 105);  // the sunspot number of flux 150
  EXPECT_EQ(c.p.RNAME, "London");
  EXPECT_TRUE(c.m.SETUPKEY.empty()) << "the loop top reloads the noise row";
  EXPECT_EQ(c.backend.keysLeft(), 0u) << "the clock still shows TIMETEXT: no time question";
}

TEST(SetupMenu, DAsksAboutTheTimeWhenTheClockHasMoved) {
  Console c("dt");
  c.p.TIMETEXT = "12:00";
  c.m.TIMESRC = TimeSource::Clock;
  EXPECT_TRUE(c.run());
  EXPECT_EQ(c.m.TIMESRC, TimeSource::Stored);
  EXPECT_EQ(c.backend.keysLeft(), 0u);
}

// ---- the save prompt ----

TEST(SetupMenu, SavePromptScreen) {
  Console c("c");
  EXPECT_FALSE(c.run());
  EXPECT_EQ(c.screen.rowText(8), std::string(16, ' ') + "To save to file ORBA36.INI, enter S" + std::string(29, ' '));
  EXPECT_EQ(c.screen.rowText(9), std::string(17, ' ') + "to return with no action, enter R" + std::string(30, ' '));
  EXPECT_EQ(c.screen.at(8, 80).bg, 7) << "the rest of the row is filled in the menu colours";
  EXPECT_EQ(c.screen.rowText(10), std::string(80, ' '));
}

TEST(SetupMenu, CThenSSavesThePresentValues) {
  // The sites and conditions chosen from the main menu become the defaults.
  Console c("cxS");
  c.p.RNAME = "Tokyo, Japan";
  c.p.RLAT = 35.7f;
  c.p.RLON = -139.7f;
  c.p.FLUX = 180;
  c.p.PMODE = "B";
  EXPECT_TRUE(c.run());
  EXPECT_EQ(c.backend.beeps, 1) << "x at the save prompt";
  ASSERT_TRUE(fs::exists(c.folder / "ORBA36.INI"));
  const Params f = c.fileParams();
  EXPECT_EQ(f.RNAME, "Tokyo, Japan");
  EXPECT_FLOAT_EQ(f.RLON, -139.7f);
  EXPECT_EQ(f.FLUX, 180);
  EXPECT_EQ(f.PMODE, "B");
  EXPECT_EQ(c.p.RNAME, "Tokyo, Japan") << "the save is followed by a load";
  EXPECT_TRUE(c.m.SETUPKEY.empty());
}

TEST(SetupMenu, RAtTheSavePromptDiscardsAndSavesNothing) {
  Console c("cr");
  c.p.FLUX = 180;
  EXPECT_TRUE(c.run());
  EXPECT_FALSE(fs::exists(c.folder / "ORBA36.INI"));
  EXPECT_EQ(c.p.FLUX, 100) << "no file: the built-in defaults";
}

TEST(SetupMenu, AFullDiskKeepsTheOldFileAndReloadsIt) {
  Console c("cs");
  Params stored = defaults();
  stored.FLUX = 150;
  c.storeFile(stored);
  c.p.FLUX = 200;
  {
    FileSizeLimit limit(100);  // no room for the new text
    ASSERT_TRUE(limit.ok());
    EXPECT_TRUE(c.run()) << "the menu returns; the program goes on";
  }
  EXPECT_EQ(c.shownAtPause("Disk is full or write-protected. Please make"), 1);
  EXPECT_EQ(c.fileParams().FLUX, 150);
  EXPECT_EQ(c.p.FLUX, 150) << "the load after the save reads the old file";
}

TEST(SetupMenu, StandardColours) {
  Params stored = defaults();
  stored.CLR[7] = 3;
  stored.CLR[1] = 4;
  {
    Console c("sr");  // S then R: the colours stay as the file has them
    c.storeFile(stored);
    c.p.CLR = stored.CLR;
    EXPECT_TRUE(c.run());
    EXPECT_EQ(c.p.CLR[7], 3);
    EXPECT_EQ(c.fileParams().CLR[7], 3);
  }
  Console c("ss");  // S then S: the standard colours are saved
  c.storeFile(stored);
  c.p.CLR = stored.CLR;
  EXPECT_TRUE(c.run());
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(c.fileParams().CLR[k], k);
    EXPECT_EQ(c.p.CLR[k], k);
  }
}

TEST(SetupMenu, PSavesTheChosenPresentationAndRefusesBandOpenings) {
  Console c("pbodsS");
  EXPECT_TRUE(c.run());
  EXPECT_TRUE(!c.backend.pauses.empty() && c.backend.pauses[0] == 3) << "the band-open warning";
  EXPECT_EQ(c.fileParams().PMODE, "S");
  EXPECT_EQ(c.fileParams().PVAR, 100);
}

// ---- operating options ----

// Keys for option O with empty answers everywhere but the zone: name,
// latitude, longitude, zone, gain, antipodal, takeoff, clock, form feed, then
// S at the save prompt.
std::string optionKeys(const std::string& zone) { return "o\r\r\r" + zone + "\r\r\r\r\rS"; }

TEST(SetupMenu, OperatingOptionsAreSaved) {
  // Name with a comma; latitude and longitude end at their decimals; 101, 46
  // and 25 are refused by the range (the fields end after 3, 2, 3 keys), x by
  // the form-feed question.
  Console c(
      "o"
      "G3XYZ, home\r"
      "-33.9"
      "151.2"
      "ve5\r"
      "12.5\r"
      "101"
      "50\r"
      "46"
      "10"
      "25\r"
      "-24"
      "x\r"
      "ff\r"
      "S");
  c.p.LTAG = " (G)";
  EXPECT_TRUE(c.run());
  EXPECT_EQ(c.backend.keysLeft(), 0u);
  EXPECT_EQ(c.backend.beeps, 4);
  const Params f = c.fileParams();
  EXPECT_EQ(f.LNAME, "G3XYZ, home");
  EXPECT_FLOAT_EQ(f.LLAT, -33.9f);
  EXPECT_FLOAT_EQ(f.LLON, 151.2f);
  EXPECT_EQ(f.ZONESAVED, "VE5");
  EXPECT_EQ(f.GAINMODE, "12.5");
  EXPECT_EQ(f.ANTIPODAL, 50);
  EXPECT_EQ(f.TAKEOFF, 10);
  EXPECT_EQ(f.CLOCKADJ, -24);
  EXPECT_EQ(f.FORMFEED, 1);
  EXPECT_EQ(settingsText(c.p), settingsText(f)) << "the save is followed by a load";
  EXPECT_TRUE(c.p.LTAG.empty());
}

TEST(SetupMenu, OperatingOptionsThenRDiscardsThem) {
  Params stored = defaults();
  stored.LNAME = "Stored";
  stored.FORMFEED = 1;
  Console c(
      "o"
      "New name\r"
      "10\r"
      "20\r"
      "p\r"
      "iso\r"
      "0\r"
      "45"
      "5\r"
      "\r"
      "R");
  c.storeFile(stored);
  c.p = stored;
  EXPECT_TRUE(c.run());
  EXPECT_EQ(c.backend.keysLeft(), 0u);
  EXPECT_EQ(settingsText(c.p), settingsText(stored));
  EXPECT_EQ(c.fileParams().LNAME, "Stored") << "the file is untouched";
}

TEST(SetupMenu, OperatingOptionsScreen) {
  // The gain message and the three prompt fields share one screen.
  Console c("o\r\r\rr\r12.5\r\r\r");
  c.p.CLOCKADJ = -5;
  EXPECT_FALSE(c.run());  // the keys end in the clock field
  expectGolden(c.screen.text(), "setup_operating_options");
  EXPECT_EQ(c.screen.at(9, 33).fg, 0) << "the gain message in CLR(0)";
}

struct ZoneCase {
  const char* keys;
  const char* zone;
  int refused;
  bool noLocalData = false;
};

TEST(SetupMenu, NoiseZoneCodes) {
  const ZoneCase kCases[] = {
      {"VE9VE5\r", "VE5", 1},  // V, E, 9 is refused; VE5 then Enter is accepted
      {"ve8\r", "VE8", 0},
      {"VE0R\r", "R", 1},
      {"VXG\r", "G", 1},  // V must be followed by E
      {"55"
       "5\r",
       "5", 1},  // 5 then another digit is refused
      {"0\r", "0", 0},
      {"p\r", "P", 0},
      {"xA\r", "A", 1},
      {"\rH\r", "H", 1},
      {"VE\rC\r", "C", 1},        // Enter in place of the digit
      {"L\rx", "L", 0},           // local values at their defaults 1 to 24: accepted
      {"L\rxR\r", "R", 0, true},  // without data: asked again
  };
  for (const auto& z : kCases) {
    Console c(optionKeys(z.keys));
    if (z.noLocalData) c.p.LOCNOISE[12] = -1;
    EXPECT_TRUE(c.run()) << z.keys;
    EXPECT_EQ(c.backend.keysLeft(), 0u) << z.keys;
    EXPECT_EQ(c.fileParams().ZONESAVED, z.zone) << z.keys;
    EXPECT_EQ(c.backend.beeps, z.refused) << z.keys;
    EXPECT_EQ(c.shownAtPause("Check the instructions and re-enter!"), z.refused) << z.keys;
  }
}

TEST(SetupMenu, NoiseZoneScreen) {
  Console c("o\r\r\rve");
  EXPECT_FALSE(c.run());
  expectGolden(c.screen.text(), "setup_noise_zone");

  Console d("o\r\r\rq");
  EXPECT_FALSE(d.run());
  ASSERT_EQ(d.backend.atPause.size(), 2u);  // the coordinates' pause, then the message's
  EXPECT_EQ(d.backend.atPause[1].substr(22 * 81 + 10, 49), "    Check the instructions and re-enter!         ");
  EXPECT_EQ(d.backend.pauses[1], 2);
}

TEST(SetupMenu, LocalZoneWithoutDataIsNotAvailable) {
  Console c("o\r\r\rL\rx");
  c.p.LOCNOISE[1] = -5;
  EXPECT_FALSE(c.run());  // back at the zone question
  EXPECT_EQ(c.p.ZONESAVED, "NO DATA");
  ASSERT_EQ(c.backend.pauses.size(), 2u);
  EXPECT_EQ(c.backend.pauses[1], 2);
  const std::string& shown = c.backend.atPause[1];
  for (const char* line : {"No noise data is loaded in ORBA36.INI", "Option 'L' is therefore not available.",
                           "To enter your noise map data you need", "to use Option 'N' in the SET-UP menu."})
    EXPECT_NE(shown.find(std::string(19, ' ') + line), std::string::npos) << line;
  EXPECT_EQ(shown.substr(8 * 81, 13 + 51),
            std::string(13, ' ') + "Noise calculations will use the data you have saved");
  EXPECT_EQ(shown.substr(13 * 81, 19 + 37), std::string(19, ' ') + "No noise data is loaded in ORBA36.INI");
}

TEST(SetupMenu, LocalZoneStarReturnsToTheMainMenu) {
  Console c("o\r\r\rL\r*");
  EXPECT_TRUE(c.run());
  EXPECT_EQ(c.p.ZONESAVED, "L") << "the code typed before the * is kept";
  EXPECT_FALSE(fs::exists(c.folder / "ORBA36.INI"));
  EXPECT_EQ(c.m.SETUPKEY, "O");
}

struct GainCase {
  const char* keys;
  const char* gainmode;
  const char* message;  // at (9, 31)
};

TEST(SetupMenu, GainEntryAndItsMessages) {
  const GainCase kCases[] = {
      {"\r", "INT", "  Antenna gain is calculated internally."},
      {"int\r", "INT", "  Antenna gain is calculated internally."},
      {"internal\r", "INT", "  Antenna gain is calculated internally."},
      {"iso\r", "ISO", "  Isotropic antennas have been selected."},
      {"0\r-10\r30\rabc\r12.5\r", "12.5", "  Total antenna gain is now 12.5 dB"},
      {"-9.5\r", "-9.5", "  Total antenna gain is now-9.5 dB"},
      {"29.99999\r", "29.99999", "  Total antenna gain is now 29.999 dB"},
      {"7db\r", "7", "  Total antenna gain is now 7 dB"},
      {"29.999999999\r1\r", "1", "  Total antenna gain is now 1 dB"},  // would be kept as 30
  };
  for (const auto& g : kCases) {
    Console c("o\r\r\rr\r" + std::string(g.keys));
    EXPECT_FALSE(c.run()) << g.keys;  // the keys end in the antipodal field
    EXPECT_EQ(c.p.GAINMODE, g.gainmode) << g.keys;
    EXPECT_EQ(c.screen.rowText(9).substr(30, std::string(g.message).size()), g.message) << g.keys;
    EXPECT_EQ(c.backend.beeps, 0) << g.keys;
  }
}

// ---- remote list and local noise values ----

TEST(SetupMenu, RemoteListTakesFifteenPrefixes) {
  std::string keys = "r ";
  for (int n = 1; n <= 15; ++n) keys += (n == 3 ? "vp8" : "p" + std::to_string(n)) + "\r";
  Console c(keys + "s");
  EXPECT_TRUE(c.run());
  const Params f = c.fileParams();
  EXPECT_EQ(f.REMLIST[1], "P1");
  EXPECT_EQ(f.REMLIST[3], "VP8");
  EXPECT_EQ(f.REMLIST[15], "P15");

  Console e(keys.substr(0, keys.size() - 4));  // before the 15th answer
  EXPECT_FALSE(e.run());
  EXPECT_EQ(e.screen.rowText(12), "        Next prefix (# 1 )  ? p1" + std::string(6, ' ') +
                                      "Next prefix (# 2 )  ? p2" + std::string(18, ' '));
  EXPECT_EQ(e.screen.rowText(19).substr(0, 31), "        Next prefix (# 15 )  ? ");
}

TEST(SetupMenu, LocalNoiseValuesAreReadAsIntegers) {
  std::string keys = "n ";
  for (int n = 1; n <= 24; ++n) keys += (n == 5 ? "-3" : n == 6 ? "7.5" : std::to_string(40 + n)) + "\r";
  Console c(keys + "s");
  EXPECT_TRUE(c.run());
  const Params f = c.fileParams();
  EXPECT_EQ(f.LOCNOISE[1], 41);
  EXPECT_EQ(f.LOCNOISE[5], -3);
  EXPECT_EQ(f.LOCNOISE[6], 8);  // rounded
  EXPECT_EQ(f.LOCNOISE[24], 64);
}

TEST(SetupMenu, StarLeavesTheListsAlone) {
  for (const char* keys : {"r*", "n*"}) {
    Console c(keys);
    EXPECT_TRUE(c.run()) << keys;
    EXPECT_EQ(c.backend.keysLeft(), 0u) << keys;
    EXPECT_FALSE(fs::exists(c.folder / "ORBA36.INI")) << keys;
  }
}

// ---- background text ----

TEST(BackgroundText, SixPagesThenBackToTheCaller) {
  struct Page {
    int pressRow;
    const char* first;
  };
  const Page kPages[] = {{21, ""}, {21, ""}, {22, "References"}, {22, ""}, {20, ""}, {14, ""}};
  for (int n = 0; n < 6; ++n) {
    Console c("b" + std::string(std::size_t(n), ' '));
    EXPECT_FALSE(c.run());
    EXPECT_EQ(c.screen.rowText(kPages[n].pressRow), std::string(28, ' ') + "Press any key." + std::string(38, ' '))
        << "page " << n + 1;
    for (int r = 5; r <= 6; ++r) EXPECT_EQ(c.screen.rowText(r), std::string(80, ' ')) << "page " << n + 1;
    for (int r = 7; r < kPages[n].pressRow - 1; ++r)
      EXPECT_EQ(c.screen.rowText(r).substr(0, 7), std::string(7, ' ')) << "page " << n + 1 << " row " << r;
    if (*kPages[n].first) { EXPECT_EQ(c.screen.rowText(7).substr(7, 10), kPages[n].first); }
    if (n == 0) { expectGolden(c.screen.text(), "background_page1"); }
  }
  Console c("b      ");
  EXPECT_TRUE(c.run());
  EXPECT_EQ(c.backend.keysLeft(), 0u);
  EXPECT_EQ(c.m.SETUPKEY, "B");
}

}  // namespace
}  // namespace orba
