// Start-up and the main menu on the script backend.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "runners/runners.h"
#include "screen/script_backend.h"
#include "settings/colours.h"
#include "settings/emissions.h"
#include "support/folders.h"
#include "support/golden.h"
#include "tui/program.h"

namespace orba {
namespace {

using testing::expectGolden;
using testing::freshFolder;

// Runs the program on a key script; returns the exit status, or -1 when the
// keys ran out with the program still waiting.
int runKeys(Orba36& program) {
  // Only InputEnded becomes -1; any other exception still fails the test. A test that expects -1
  // is therefore saying that the program was still waiting for input when its script ended.
  try {
    return program.run();
  } catch (const InputEnded&) { return -1; }
}

// The members are constructed in the order they are declared, whatever the initialiser list says.
// The screen is built on the backend, and the program on the screen and the folder, so this order
// has to stay.
struct Fixture {
  // With withLocations false the folder holds no ORBA.QTH, which the two failing starts below
  // depend on.
  explicit Fixture(const std::string& keys, bool withLocations = true)
      : folder(freshFolder(withLocations)), backend(keys), screen(backend), program(screen, folder.string()) {}
  std::filesystem::path folder;
  ScriptBackend backend;
  Screen screen;
  Orba36 program;
};

TEST(StartUp, TitleBandThenPressAnyKey) {
  // With no keys at all, the first read ends the run, so the screen stays as it was at the first
  // prompt.
  Fixture f("");
  EXPECT_EQ(runKeys(f.program), -1);
  expectGolden(f.screen.text(), "startup_press_any_key");
  // The golden text carries no colours, so the blue of rows 1 to 4 and of row 25 is checked cell
  // by cell over all 80 columns.
  for (int col = 1; col <= 80; ++col) {
    for (int row = 1; row <= 4; ++row) EXPECT_EQ(f.screen.at(row, col).bg, 1) << row << "," << col;
    EXPECT_EQ(f.screen.at(25, col).bg, 1);
  }
  EXPECT_EQ(f.screen.at(2, 24).fg, 11);  // the spaced-out name
  EXPECT_EQ(f.screen.at(3, 9).fg, 15);
  EXPECT_EQ(f.screen.at(10, 1).bg, 7);
}

TEST(StartUp, MissingLocationFileFailsTheStartWithTheMessageAndCreatesNothing) {
  // The one key is there to show that it is not read: the failing start returns status 1 without
  // waiting, and keysLeft is still 1 at the end.
  Fixture f("x", false);
  EXPECT_EQ(runKeys(f.program), 1);
  // rowText gives a string counted from 0, while at() counts columns from 1, so substr(9, 54)
  // starts at column 10.
  EXPECT_EQ(f.screen.rowText(2).substr(9, 54), "The file ORBA.QTH must be on the same drive and in the");
  // From column 11 to column 80 there are 70 characters: 56 of text and 14 blanks, so nothing else
  // may stand on the rest of the row.
  EXPECT_EQ(f.screen.rowText(3).substr(10),
            "same directory as ORBA36.EXE. Read DOC file and restart." + std::string(14, ' '));
  EXPECT_FALSE(std::filesystem::exists(f.folder / "ORBA.QTH"));
  EXPECT_EQ(f.backend.keysLeft(), 1u);
}

TEST(StartUp, LocationFileShorterThanOneRecordFailsTheStartAsMissing) {
  Fixture f("x", false);
  // The unnamed stream closes at the end of the statement, so the five bytes are on disk before
  // the program starts. A record takes 36 bytes.
  std::ofstream(f.folder / "ORBA.QTH") << "short";
  EXPECT_EQ(runKeys(f.program), 1);
  EXPECT_NE(f.screen.rowText(2).find("ORBA.QTH must be"), std::string::npos);
  EXPECT_EQ(std::filesystem::file_size(f.folder / "ORBA.QTH"), 5u);  // left as it was
}

TEST(MainMenu, BuiltInDefaults) {
  // The key a answers the start-up prompt, so the script runs out at the main menu. The later
  // tests begin their scripts with the same key.
  Fixture f("a");
  EXPECT_EQ(runKeys(f.program), -1);
  expectGolden(f.screen.text(), "main_menu_defaults");
  const Screen& s = f.screen;
  EXPECT_EQ(s.at(7, 6).fg, 0);   // option letter D
  EXPECT_EQ(s.at(7, 15).fg, 1);  // label
  EXPECT_EQ(s.at(7, 48).fg, 0);  // value
  EXPECT_EQ(s.at(7, 48).bg, 7);
  EXPECT_EQ(s.at(10, 53).fg, 1);   // " Watts" after the power
  EXPECT_EQ(s.at(11, 70).fg, 0);   // zone in use equals the saved zone
  EXPECT_EQ(s.at(14, 46).fg, 11);  // local name
  EXPECT_EQ(s.at(25, 1).fg, 15);
  EXPECT_EQ(s.at(25, 1).bg, 1);
  EXPECT_EQ(s.at(25, 39).fg, 11);  // <SPACE>
  EXPECT_EQ(s.at(25, 59).fg, 11);  // X
  EXPECT_EQ(s.at(25, 61).fg, 15);
}

TEST(MainMenu, BandOpeningsLayoutDropsTheRemoteSite) {
  Fixture f("a");
  // This run only brings the program to its menu. The parameters are then changed directly and
  // drawMenu is called by hand, so the test does not depend on the mode screen.
  runKeys(f.program);
  f.program.p.PMODE = "B";
  f.program.p.EMCODE = bandOpeningsEmission("CW");
  f.program.drawMenu();
  expectGolden(f.screen.text(), "main_menu_band_openings");
  EXPECT_EQ(f.screen.rowText(6).substr(0, 45), "     F        Frequency (Openings & Analysis)");
  EXPECT_EQ(f.screen.rowText(18).substr(0, 20), "     Mode     Band o");
}

// The menu loop ends a pending exit; drawing the menu itself changes nothing,
// however often it is drawn.
TEST(MainMenu, DrawingTwiceChangesNothing) {
  Fixture f("a");
  runKeys(f.program);
  Orba36& program = f.program;
  program.p.PMODE = "B";
  program.p.EMCODE = bandOpeningsEmission("CW");
  // EXITASK 1 and DTSTART 0 are the opposite of what the menu loop leaves behind (0 and 1 in the
  // next test), so a reset that slipped into drawMenu would show here.
  program.m.EXITASK = 1;
  program.m.DTSTART = 0;
  program.drawMenu();
  const std::string first = f.screen.text();
  program.drawMenu();
  EXPECT_EQ(f.screen.text(), first);
  EXPECT_EQ(program.p.EMCODE, bandOpeningsEmission("CW"));
  EXPECT_EQ(program.m.EXITASK, 1);
  EXPECT_EQ(program.m.DTSTART, 0);
}

TEST(MainMenu, TheMenuLoopShowsTheEmissionInItsDisplayFormAndEndsAPendingExit) {
  // After the a, X asks to exit, M opens the mode screen, BO picks band openings and CW answers
  // the emission screen. The loop then comes round and clears the request that X made.
  Fixture f("aXMBOCW");  // an exit asked for, then band openings in CW
  EXPECT_EQ(runKeys(f.program), -1);
  // The parameter keeps the emission entry itself; the bracketed form exists only in the drawn
  // row.
  EXPECT_EQ(f.program.p.EMCODE, bandOpeningsEmission("CW"));
  EXPECT_NE(f.screen.rowText(18).find("  (CW)"), std::string::npos);
  EXPECT_EQ(f.program.m.EXITASK, 0);
  EXPECT_EQ(f.program.m.DTSTART, 1);
}

// Every role is drawn through the colour table; the title band keeps its fixed colours.
TEST(MainMenu, ARemappedColourTableRecoloursEveryRole) {
  Fixture f("a");
  runKeys(f.program);
  Params& p = f.program.p;
  // The swap turns 7 into 6, 11 into 10 and 15 into 14. A cell drawn without the table would keep
  // its old number and fail the checks below.
  for (int k = 0; k < 16; ++k) p.CLR[k] = int16(k ^ 1);  // neighbours swapped: backgrounds stay below 8
  f.program.drawMenu();
  const Screen& s = f.screen;
  EXPECT_EQ(s.at(7, 6).fg, kBlack ^ 1);         // option letter: Role::Value
  EXPECT_EQ(s.at(7, 15).fg, kBlue ^ 1);         // label
  EXPECT_EQ(s.at(7, 48).bg, kWhite ^ 1);        // the page
  EXPECT_EQ(s.at(14, 46).fg, kLightCyan ^ 1);   // local name: Role::Highlight
  EXPECT_EQ(s.at(25, 1).fg, kBrightWhite ^ 1);  // the prompt bar
  EXPECT_EQ(s.at(25, 1).bg, kBlue ^ 1);
  EXPECT_EQ(s.at(25, 59).fg, kLightCyan);  // its X is a fixed colour
  EXPECT_EQ(s.at(2, 24).fg, kLightCyan);   // so is the title band
  EXPECT_EQ(s.at(2, 24).bg, kBlue);
}

TEST(MainMenu, TwoDecimalCoordinatesKeepTheirSiteLinesOnOneRow) {
  Fixture f("a");
  runKeys(f.program);
  Params& p = f.program.p;
  // Longitudes count west as positive, so -174.47 is shown as East, while a negative latitude is
  // shown as South.
  p.LLAT = -39.03f;
  p.LLON = -174.47f;  // New Zealand, as the location file holds it
  p.RLAT = 35.38f;
  p.RLON = -38.2f;
  p.FR = 14.125f;
  p.PMODE = "C";
  p.SPMODES = "XA****RE";
  f.program.drawMenu();
  const Screen& s = f.screen;
  EXPECT_EQ(s.rowText(15).substr(14, 60), "Local Site Location           -39.03  South -174.47  East   ");
  EXPECT_EQ(s.rowText(17).substr(14, 60), "Remote Site Location           35.38  North -38.2   East    ");
  // A positive number keeps a blank in the sign column and has no trailing zeros, so 14.125 takes
  // seven characters and the unit after it moves with the length.
  EXPECT_EQ(s.rowText(6).substr(46, 13), " 14.125  MHz ");
  EXPECT_EQ(s.rowText(19).substr(0, 10), "     Mode ");
  EXPECT_NE(s.rowText(23).find("Special mode is in use"), std::string::npos);
  EXPECT_EQ(s.rowText(2).substr(22, 9), " O R B A ") << "the title band stays in place";
  EXPECT_EQ(s.at(15, 52).fg, 1) << "the label keeps its colour";
}

TEST(MainMenu, EmissionDisplayForms) {
  struct Case {
    const char* code;
    const char* shown;
  };
  constexpr Case kCases[] = {{"RT", "  (RTTY)"}, {"TO", "  (TOR)"}, {"SS", "  (SSB)"}, {"FM", "  (FM)"}};
  for (auto c : kCases) {
    // A new program for each code keeps one case from leaving its screen or parameters to the
    // next.
    Fixture f("a");
    runKeys(f.program);
    f.program.p.PMODE = "B";
    f.program.p.EMCODE = bandOpeningsEmission(c.code);
    f.program.drawMenu();
    // The form must follow the sentence directly and end in a blank, so a longer or misplaced form
    // is not accepted.
    EXPECT_NE(f.screen.rowText(18).find(std::string("remote sites.") + c.shown + " "), std::string::npos) << c.code;
  }
}

TEST(MainMenu, SpecialModeLine) {
  struct Case {
    const char* spmodes;
    int row;
    const char* text;
  };
  // SPMODES is read as pairs of characters: XA for antipodean enhancement, XC for chordal hop, XL
  // for long path, with ** where a mode is off. Two modes switched on change the wording to the
  // plural and join the names with "and".
  constexpr Case kCases[] = {
      {"XAXC**RE", 23, " Special modes are in use :  Antipodean enhancement and Chordal hop "},
      {"**XC**RE", 23, " Special mode is in use :  Chordal hop "},
      {"XA****RE", 23, " Special mode is in use :  Antipodean enhancement  "},
      {"****XLRE", 23, " Special mode is in use :  Long path "},
      {"XA**XLRE", 23, " Special modes are in use :  Antipodean enhancement and Long path "},
  };
  Fixture f("a");
  runKeys(f.program);
  for (auto c : kCases) {
    f.program.p.SPMODES = c.spmodes;
    f.program.drawMenu();
    // The line is placed by the length of the mode names, not of the whole line. For "Chordal hop
    // " the last blank is dropped, leaving 11 characters, and 25 - 11 / 2 gives column 20.
    std::string t = std::string(c.text).substr(std::string(c.text).find(":  ") + 3);
    t.pop_back();
    int col = 25 - int(t.size()) / 2;
    EXPECT_EQ(f.screen.rowText(c.row).substr(std::size_t(col - 1), std::string(c.text).size()), c.text) << c.spmodes;
    EXPECT_EQ(f.screen.at(c.row, col).fg, 11);
    EXPECT_EQ(f.screen.at(c.row, col).bg, 0);
  }
  // The last pair, RE, is no special mode, so the row must be empty. It also has to be wiped,
  // since the case before has just written there.
  f.program.p.SPMODES = "******RE";
  f.program.drawMenu();
  EXPECT_EQ(f.screen.rowText(23), std::string(80, ' '));
}

TEST(MainMenu, OptionKeysChangeTheSummaryLines) {
  // F takes one Enter for the frequency; K takes two, for the flux and the K index.
  Fixture f("af\rk\r\r");  // F, K and N open the solar screen; Enter keeps each value
  runKeys(f.program);
  EXPECT_EQ(f.screen.rowText(9).substr(14, 20), "Solar Flux & K Index");
  EXPECT_EQ(f.screen.rowText(9).substr(46, 4), " 100");
  EXPECT_EQ(f.screen.rowText(9).substr(62, 2), " 0");
  EXPECT_EQ(f.screen.rowText(6), std::string(80, ' '));  // F line gone again after another key

  Fixture n("an\r\r");
  runKeys(n.program);
  EXPECT_EQ(n.screen.rowText(9).substr(14, 24), "Sunspot Number & A Index");
  EXPECT_EQ(n.screen.rowText(9).substr(46, 3), " 47");

  // Here F is the last option used, so its frequency line is still on the menu, unlike in the
  // first run.
  Fixture fr("af\r");
  runKeys(fr.program);
  EXPECT_EQ(fr.screen.rowText(6).substr(46, 11), " 14.2   MHz");
}

TEST(MainMenu, ExitNeedsXTwiceWithNothingAcceptedBetween) {
  // The question mark is refused with a beep and does not count as an answer, so the second x
  // still completes the exit with status 0.
  Fixture unknownBetween("ax?x");
  EXPECT_EQ(runKeys(unknownBetween.program), 0);
  EXPECT_EQ(unknownBetween.backend.beeps, 1);
  EXPECT_EQ(unknownBetween.screen.at(1, 1).bg, 0);  // cleared in CLR(7) on CLR(0)

  // D is accepted and withdraws the first request. The final x is then a first x again, so the
  // program asks once more and the script ends there.
  Fixture optionBetween("axdqx");  // D, then any key at its box takes the clock
  EXPECT_EQ(runKeys(optionBetween.program), -1);
  EXPECT_EQ(optionBetween.screen.rowText(25).substr(26, 24), "Sure?   Repeat X to exit");
  EXPECT_EQ(optionBetween.screen.at(25, 42).fg, 11);

  Fixture lower("aXx");
  EXPECT_EQ(runKeys(lower.program), 0);
}

TEST(MainMenu, HardCopyToggles) {
  Fixture once("ah");
  runKeys(once.program);
  EXPECT_EQ(once.screen.rowText(20).substr(14, 21), "Hard copy is ENABLED.");
  // The sentence starts at column 15 and "Hard copy is " takes 13 characters, so column 28 is the
  // E of ENABLED.
  EXPECT_EQ(once.screen.at(20, 28).fg, 9);
  Fixture twice("ahh");
  runKeys(twice.program);
  EXPECT_EQ(twice.screen.rowText(20).substr(14, 22), "Hard copy is disabled.");
}

TEST(MainMenu, PrefixPlacesTheSitesAndALocalChangeGoesBackToTheLoopTop) {
  // H switches hard copy on, R with g and Enter sets the remote site, and L with w1 and Enter sets
  // the local one. Hard copy must be on first, or its being off at the end would prove nothing.
  Fixture f("ahrg\rlw1\r");
  runKeys(f.program);
  const Params& p = f.program.p;
  EXPECT_EQ(p.RTAG, " (G)");
  EXPECT_FLOAT_EQ(p.RLAT, 51.5f);
  EXPECT_EQ(p.LTAG, " (W1)");
  EXPECT_EQ(p.ZONE, "R");
  EXPECT_EQ(p.HARDCOPY, HardCopy::Off);  // hard copy is off again after a local-site change
  EXPECT_EQ(f.program.m.TIMESRC, TimeSource::SiteChanged);
  // The offset follows the new local latitude without regard to its sign: 40 degrees north or
  // south would give 15 - 16 = -1.
  EXPECT_FLOAT_EQ(p.NOISEOFS, float(15 - 0.4 * std::fabs(double(p.LLAT))));
  EXPECT_NE(f.screen.rowText(14).find(p.LNAME + " (W1)"), std::string::npos);
}

TEST(MainMenu, SetUpSavesAndGoesBackToTheLoopTop) {
  Fixture f("ahecs");  // hard copy on, then E C S
  EXPECT_EQ(runKeys(f.program), -1);
  EXPECT_TRUE(std::filesystem::exists(f.folder / "ORBA36.INI"));
  EXPECT_EQ(f.program.p.HARDCOPY, HardCopy::Off) << "the loop top switches hard copy off";
  // Saving leaves no set-up key behind, whereas the background text in the next test leaves B.
  EXPECT_TRUE(f.program.m.SETUPKEY.empty());
  EXPECT_NE(f.screen.rowText(25).find("Enter option letter"), std::string::npos);
}

TEST(MainMenu, SetUpReachesTheCountryListAndTheBackgroundText) {
  // E opens the set-up menu, L its country list, and z is the first character to list. The script
  // ends while the list is on the screen.
  Fixture f("aelz");
  EXPECT_EQ(runKeys(f.program), -1);
  EXPECT_NE(f.screen.text().find("ZL1"), std::string::npos) << "the country list of the location file";

  // The blanks page through the background text until the menu prompt is back.
  Fixture g("aheb      ");
  EXPECT_EQ(runKeys(g.program), -1);
  EXPECT_EQ(g.program.m.SETUPKEY, "B");
  EXPECT_EQ(g.program.p.HARDCOPY, HardCopy::Off);
  EXPECT_NE(g.screen.rowText(25).find("Enter option letter"), std::string::npos);
  // Hard copy went off here too, but nothing was saved, so coming back to the loop top does not by
  // itself write the settings.
  EXPECT_FALSE(std::filesystem::exists(g.folder / "ORBA36.INI"));
}

TEST(MainMenu, UnknownKeysBeepWithoutRedrawing) {
  // The a belongs to the start-up prompt; # and the control character after it are refused with
  // one beep each.
  Fixture f("a#\x01");
  runKeys(f.program);
  EXPECT_EQ(f.backend.beeps, 2);
}

}  // namespace
}  // namespace orba
