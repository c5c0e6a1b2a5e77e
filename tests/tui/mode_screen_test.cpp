// Presentation mode selection and the emission screen, driven by key scripts.
#include "tui/entry/mode_screen.h"

#include <gtest/gtest.h>

#include "screen/script_backend.h"
#include "settings/emissions.h"

namespace orba {
namespace {

// Runs one screen on default parameters, without the program or a folder. InputEnded is not caught
// here, so it reaches the test when a screen wants more keys than the script has.
struct Console {
  explicit Console(const std::string& keys) : backend(keys), screen(backend) { applyDefaults(p); }
  ScriptBackend backend;
  Screen screen;
  Params p;
};

// An empty emcode stands for no emission at all, which is checked as a null EMCODE.
struct CodeCase {
  const char* keys;
  const char* pmode;
  int pvar;
  const char* emcode;
};

TEST(ModeScreen, CodesSetThePresentation) {
  const CodeCase kCases[] = {
      {"        \r", "N", 0, ""},  // Space eight times: the pointer is back at SN
      {"  \r", "S", 0, ""},        // two steps: SS
      {"ds", "S", 100, ""},
      {"Dn", "N", 100, ""},
      {"qcc", "C", 0, ""},  // q beeps first
      {"ct", "C", 1, ""},
      {"CP", "C", 2, ""},
      {"st", "N", 1, ""},
      {"sp", "N", 2, ""},
      {"btcw", "B", 1, "CW"},
      {"bo"
       "ss",
       "B", 100, "SS"},  // BO keeps PVAR
      {"bo"
       "sbSS",
       "B", 100, "SS"},              // SB is refused
      {"    \rrt", "B", 100, "RT"},  // Enter on the BO row
  };
  for (const auto& c : kCases) {
    Console k(c.keys);
    // PVAR and EMCODE start at values that show a change: 0, 1 or 2 means the code wrote PVAR, and
    // a null EMCODE means the old CW was cleared.
    k.p.PVAR = 100;
    k.p.EMCODE = bandOpeningsEmission("CW");
    modeScreen(k.screen, k.p, false);
    EXPECT_EQ(k.p.PMODE, c.pmode) << c.keys;
    EXPECT_EQ(k.p.PVAR, c.pvar) << c.keys;
    EXPECT_EQ(k.p.EMCODE, *c.emcode ? bandOpeningsEmission(c.emcode) : nullptr) << c.keys;
    // The screen must return on the last key of the script, neither asking for more nor leaving
    // one unread.
    EXPECT_EQ(k.backend.keysLeft(), 0u) << c.keys;
  }
}

TEST(ModeScreen, PointerDrawnWithTriangles) {
  // Without an Enter the screen never returns, so it can be examined with the pointer moved eight
  // times and back on its first row.
  Console k("        ");
  EXPECT_THROW(modeScreen(k.screen, k.p, false), InputEnded);
  // Codes 16 and 17 are the right- and left-pointing triangles of the PC character set; the
  // pointer has two on either side of the row.
  EXPECT_EQ(k.screen.at(9, 12).ch, 16);
  EXPECT_EQ(k.screen.at(9, 13).ch, 16);
  EXPECT_EQ(k.screen.at(9, 65).ch, 17);
  EXPECT_EQ(k.screen.at(9, 66).ch, 17);
  EXPECT_EQ(k.screen.at(9, 12).fg, 11);
  EXPECT_EQ(k.screen.at(19, 12).ch, ' ') << "the pointer left row 19";
  EXPECT_EQ(k.screen.rowText(18).substr(14, 47), "XA   Select antipodean signal enhancement mode.");
  EXPECT_EQ(k.screen.at(18, 15).fg, 0);
  EXPECT_EQ(k.screen.at(18, 20).fg, 1);
}

TEST(ModeScreen, UnknownKeysAndCodesBeep) {
  // Each literal is one attempt: q is no first letter, xq and sx fail at the second letter, and ss
  // is accepted and ends the screen.
  Console k(
      "q"
      "xq"
      "sx"
      "ss");
  modeScreen(k.screen, k.p, false);
  EXPECT_EQ(k.backend.beeps, 3);
  EXPECT_EQ(k.p.PMODE, "S");
}

struct ToggleCase {
  const char* before;
  const char* keys;
  const char* after;
};

TEST(ModeScreen, EnhancementToggles) {
  // Chordal hop and long path exclude each other, so XC also clears XL. The last pair, RE or VE,
  // is carried over unchanged.
  const ToggleCase kCases[] = {
      {"******RE", "xa", "XA****RE"}, {"XA****RE", "xa", "******RE"},
      {"******RE", "xc", "**XC**RE"}, {"**XC**RE", "xc", "******RE"},  // XC twice leaves chordal hop off
      {"****XLRE", "xc", "**XC**RE"},                                  // long path goes off, chordal hop on
      {"XA**XLVE", "xc", "XAXC**VE"},
  };
  for (const auto& c : kCases) {
    Console k(c.keys);
    k.p.SPMODES = c.before;
    k.p.PMODE = "S";
    modeScreen(k.screen, k.p, false);
    EXPECT_EQ(k.p.SPMODES, c.after) << c.before << " " << c.keys;
    EXPECT_EQ(k.p.PMODE, "S") << "the presentation stays";
  }
}

TEST(ModeScreen, BandOpenRefusedFromSetUp) {
  // The three ways into band openings, by BO, by BT and by Enter on its row, are each refused; DN
  // then gives the screen a choice it can return with.
  for (const char* keys : {"bo"
                           "dn",
                           "bt"
                           "dn",
                           "    \r"
                           "dn"}) {
    Console k(keys);
    k.p.PMODE = "S";
    modeScreen(k.screen, k.p, true);
    EXPECT_EQ(k.backend.beeps, 1) << keys;
    // The check has to stop the test here, since the next line reads the first pause.
    ASSERT_FALSE(k.backend.pauses.empty());
    EXPECT_EQ(k.backend.pauses[0], 3) << keys;
    EXPECT_EQ(k.p.PMODE, "N") << keys;
    EXPECT_EQ(k.p.PVAR, 100) << keys;
  }
}

TEST(ModeScreen, BandOpenWarningText) {
  Console k("bo");
  EXPECT_THROW(modeScreen(k.screen, k.p, true), InputEnded);
  // The warning was drawn before the screen started again; the pause shows it.
  EXPECT_EQ(k.backend.pauses.size(), 1u);
}

TEST(EmissionScreen, LineHighlightsTheCodes) {
  Console k("");
  EXPECT_THROW(emissionScreen(k.screen, k.p), InputEnded);
  EXPECT_EQ(k.screen.rowText(11).substr(10, 57), "  Band opening modes are CW, SSB, AM, RTTY, TOR and FM.  ");
  // The row's text starts at column 11 and 25 characters come before CW, so the C is at column 36
  // and the comma at 38.
  EXPECT_EQ(k.screen.at(11, 36).fg, 11);  // C of CW
  EXPECT_EQ(k.screen.at(11, 38).fg, 15);  // the comma
}

}  // namespace
}  // namespace orba
