// The settings file: its exact text, round trips and damaged files.
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "files/file_errors.h"
#include "settings/emissions.h"
#include "tests/settings/settings_file_fixture.h"

namespace orba {
namespace {

namespace fs = std::filesystem;
using testing::defaults;
using testing::lines;
using testing::readFile;
using testing::settingsFolder;
using testing::writeFile;

// What every loaded file must give, however damaged: values the engine can use.
void expectSafe(const Params& p, const std::string& what) {
  // Both limits are tested with comparisons that must hold, so a value that is not a number fails
  // too.
  EXPECT_TRUE(p.FR >= 2 && p.FR <= 55) << what;
  EXPECT_TRUE(p.POWER >= 1 && p.POWER <= 500000) << what;
  EXPECT_TRUE(p.RBW >= 10 && p.RBW <= 20000) << what;
  EXPECT_TRUE(p.FLUX >= 64 && p.FLUX <= 362) << what;
  EXPECT_TRUE(p.LANTHT >= 10 && p.RANTHT >= 10) << what;
  EXPECT_TRUE(p.TAKEOFF >= 0 && p.TAKEOFF <= 45) << what;
  EXPECT_LE(std::fabs(p.LLAT), 89.9f) << what;
  EXPECT_LE(std::fabs(p.RLAT), 89.9f) << what;
  // Compared without sign, because mirrored coordinates count as a clash just as equal ones do.
  EXPECT_NE(std::fabs(p.LLAT), std::fabs(p.RLAT)) << what;
  EXPECT_NE(std::fabs(p.LLON), std::fabs(p.RLON)) << what;
  // The flag pairs and the noise code are read by position, so the text must have its full eight
  // characters.
  EXPECT_EQ(p.SPMODES.size(), 8u) << what;
  EXPECT_FALSE(antennaText(p.LANT).empty()) << what;
  EXPECT_FALSE(antennaText(p.RANT).empty()) << what;
  EXPECT_TRUE(p.PMODE == "N" || p.PMODE == "S" || p.PMODE == "B" || p.PMODE == "C") << what;
}

TEST(SettingsFile, DefaultsGiveTheKnownText) {
  auto l = lines(settingsText(defaults()));
  // Six lines of mixed items, 15 prefixes, 16 colours, 24 hourly noise values and one closing line
  // make 62. The checks below take the first and last line of each block, so a missing or extra
  // entry shows up at its border.
  ASSERT_EQ(l.size(), 62u);
  EXPECT_EQ(l[0], "3,0,0,14.2,\"3 El Beam\"");
  EXPECT_EQ(l[1], "\"INT\",50,\"TH\",\"Dipole\",40");
  EXPECT_EQ(l[2], "\"DI\",120,\"Your Call\",\"R\"");
  EXPECT_EQ(l[3], "40,100,\" (G)\",\"London\"");
  // A number below one is written without its leading zero, and numbers stand bare while texts are
  // quoted.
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
  auto dir = settingsFolder();
  Params p = defaults();
  // The comma lies inside the quotes and must not split the item in two.
  p.RNAME = "Washington, D.C.";
  p.LNAME = "G3XYZ \"home\"";  // a quote cannot be stored; it comes back as an apostrophe
  p.LLAT = -33.9f;
  p.LLON = -151.2f;
  p.RLAT = 0.5f;
  p.RLON = 77.25f;
  p.FR = 7.015f;
  p.POWER = 1500;
  p.TAKEOFF = 12;
  p.CLOCKADJ = -5;
  p.FORMFEED = 1;
  p.GAINMODE = "12.5";
  p.SPMODES = "XA**XLQU";
  p.NOISETEXT = "Quiet";
  p.MMNOISE = 53.6f;
  p.ZONESAVED = "VE5";
  p.PMODE = "C";
  p.PVAR = 100;
  p.ANTIPODAL = 0;
  p.REMLIST[3] = "VP8";
  p.CLR[7] = 3;
  p.LOCNOISE[24] = -1;
  const Params saved = p;
  ASSERT_TRUE(writeSettingsFile(p, (dir / "ORBA36.INI").string()));
  // The save goes by way of a second name; nothing of it may remain after a success.
  EXPECT_FALSE(fs::exists(dir / "ORBA36.INI.tmp"));
  EXPECT_EQ(lines(readFile(dir / "ORBA36.INI")).size(), 62u);

  Params loaded;
  ASSERT_TRUE(readSettingsFile(loaded, (dir / "ORBA36.INI").string()));
  EXPECT_EQ(loaded.RNAME, "Washington, D.C.");
  EXPECT_EQ(loaded.LNAME, "G3XYZ 'home'");
  // The local name is the one item that comes back changed. Putting the saved one in its place
  // lets the whole texts be compared, which covers the other stored items at once.
  loaded.LNAME = saved.LNAME;
  EXPECT_EQ(settingsText(loaded), settingsText(saved));
  // The sunspot number is worked out from the flux on loading, and the local tag comes back empty.
  EXPECT_EQ(loaded.SSN, ssnFromFlux(saved.FLUX));
  EXPECT_TRUE(loaded.LTAG.empty());
}

TEST(SettingsFile, MissingFileGivesTheBuiltInDefaults) {
  auto dir = settingsFolder();
  Params p;
  p.PVAR = 100;
  readSettingsFile(p, (dir / "ORBA36.INI").string());
  // PVAR has no built-in default, so the expected text needs the same 100 that p had before the
  // load.
  EXPECT_EQ(settingsText(p), settingsText([] {
              Params d = defaults();
              d.PVAR = 100;
              return d;
            }()));
  EXPECT_EQ(p.SSN, 47);
  EXPECT_FALSE(fs::exists(dir / "ORBA36.INI")) << "loading creates nothing";
}

TEST(SettingsFile, TwoLetterSiteNoiseGainsTheOffFlags) {
  Params p = defaults();
  std::string text = settingsText(p);
  auto pos = text.find("\"******RE\"");
  // The ten characters replaced are the eight of the flags and the two quotes around them.
  text.replace(pos, 10, "\"RU\"");
  readSettingsItems(text, p);
  settleSettings(p);
  EXPECT_EQ(p.SPMODES, "******RU");
}

TEST(SettingsFile, TruncatedFilesLoadWithoutStopping) {
  const std::string full = settingsText(defaults());
  auto dir = settingsFolder();
  // Starts with an empty file and cuts on in steps of three, so the end falls inside numbers,
  // quoted texts and line ends alike.
  for (std::size_t cut = 0; cut < full.size(); cut += 3) {
    writeFile(dir / "ORBA36.INI", full.substr(0, cut));
    Params p;
    readSettingsFile(p, (dir / "ORBA36.INI").string());
    expectSafe(p, "cut at " + std::to_string(cut));
  }
}

TEST(SettingsFile, ItemsNotReadKeepTheirBuiltInDefaults) {
  Params p = defaults();
  p.RNAME = "Tokyo";
  p.REMLIST[15] = "ZL";
  p.PVAR = 100;
  const std::string text = settingsText(p);
  Params loaded;
  // Differs from the 100 in the text, so the check at the end shows that neither the file nor a
  // default wrote it.
  loaded.PVAR = 1;
  auto dir = settingsFolder();
  writeFile(dir / "ORBA36.INI", text.substr(0, text.find("\"ZL\"")));  // ends before REMLIST(15)
  readSettingsFile(loaded, (dir / "ORBA36.INI").string());
  EXPECT_EQ(loaded.RNAME, "Tokyo");
  EXPECT_EQ(loaded.REMLIST[15], "KH6");
  EXPECT_EQ(loaded.PVAR, 1) << "PVAR has no built-in default and keeps its value";
}

TEST(SettingsFile, GarbledItemsTakeTheirDefaults) {
  struct Case {
    const char* what;
    const char* text;
  };
  // The first four items are the takeoff angle, clock adjustment, form feed and frequency. In the
  // last row 1e300 is too large for a float and 99999 for an int16, and 1e-300 lies far below the
  // lowest frequency, so the defaults 3, 0 and 14.2 must come back.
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
  // settingsText writes the values as they stand, without checking ranges, which is what lets this
  // text play the part of an edited file.
  std::string text = settingsText(p);
  Params q = defaults();
  readSettingsItems(text, q);
  settleSettings(q);
  expectSafe(q, "edited");
  // A refused value goes to its default, not to the nearest end: power 0 gives 120, not 1.
  EXPECT_EQ(q.POWER, 120);
  EXPECT_EQ(q.RBW, 2800);
  EXPECT_EQ(q.LANT, "TH");
  // The antenna's text falls back together with its code, so the two still describe the same
  // antenna.
  EXPECT_EQ(q.LANTTEXT, "3 El Beam");
  EXPECT_EQ(q.ZONESAVED, "R");
  EXPECT_EQ(q.GAINMODE, "INT");
  EXPECT_EQ(q.SPMODES, "******RE");
  // The mirrored sites are not refused but separated: the remote -40 and -100 each move 0.1
  // towards zero.
  EXPECT_NEAR(q.RLAT, -39.9, 1e-5);
  EXPECT_NEAR(q.RLON, -99.9, 1e-5);
}

// The file holds no emission; band openings loaded from it rated every
// prefix with zero thresholds and showed an empty "Mode".
TEST(SettingsFile, BandOpeningsDefaultWithoutAnEmissionRatesForSsb) {
  auto dir = settingsFolder();
  Params saved = defaults();
  saved.PMODE = "B";
  writeFile(dir / "ORBA36.INI", settingsText(saved));
  Params p;
  readSettingsFile(p, (dir / "ORBA36.INI").string());
  // Emissions are compared by address, which works because the lookup hands out the table's own
  // row.
  EXPECT_EQ(p.EMCODE, bandOpeningsEmission("SS"));

  p.EMCODE = bandOpeningsEmission("CW");  // an emission chosen in this run is kept by a reload
  readSettingsFile(p, (dir / "ORBA36.INI").string());
  EXPECT_EQ(p.EMCODE, bandOpeningsEmission("CW"));

  saved.PMODE = "N";
  writeFile(dir / "ORBA36.INI", settingsText(saved));
  Params chart;
  readSettingsFile(chart, (dir / "ORBA36.INI").string());
  // The chart must not gain an emission on loading; only band openings are given the default SS.
  EXPECT_EQ(chart.EMCODE, nullptr);
}

// The load and the save themselves need no screen: they say what happened,
// and the caller chooses how to tell the user.
TEST(SettingsFile, LoadAndSaveWithoutAScreenReturnTheirResult) {
  auto dir = settingsFolder();
  const std::string path = (dir / "ORBA36.INI").string();
  Params p;
  // Set beforehand to show that a load clears the tag even when there is no file.
  p.LTAG = " (G)";
  SettingsResult missing = readSettingsFile(p, path);
  // A missing file is a success with found false, which keeps it apart from a file that exists but
  // cannot be read.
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
  EXPECT_EQ(p.SSN, 178);  // the sunspot number of flux 222

  fs::remove(path);
  // A directory under the file's name exists but cannot be read as a file, which forces the
  // failure.
  fs::create_directory(path);
  // Not the default flux, so the check below proves that a failed load overwrites what was there.
  p.FLUX = 99;
  SettingsResult unreadable = readSettingsFile(p, path);
  EXPECT_FALSE(unreadable);
  EXPECT_EQ(unreadable.code, kPathAccessError);
  EXPECT_EQ(p.FLUX, defaults().FLUX) << "the built-in defaults in its place";
  EXPECT_EQ(settingsFailureText(unreadable, path, "read"), path + " cannot be read: Is a directory");

  // A directory now stands under the temporary name as well, so the save has no file to write to
  // and must return the error.
  fs::create_directory(path + ".tmp");
  EXPECT_EQ(writeSettingsFile(changed, path).code, kPathAccessError);
}

}  // namespace
}  // namespace orba
