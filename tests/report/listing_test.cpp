// The diagnostic variable listing: value field, change test, screen layout,
// printed form and the prompt keys.
#include "report/listing.h"

#include <gtest/gtest.h>

#include "../screen/memory_sink.h"
#include "screen/script_backend.h"
#include "support/folders.h"
#include "support/golden.h"
#include "tui/program.h"

namespace orba {
namespace {

using testing::expectGolden;

using testing::MemorySink;

struct Fixture {
  explicit Fixture(int16 PVAR, std::string_view keys = "") : backend(keys), screen(backend), program(screen) {
    applyDefaults(program.p);
    program.p.PVAR = PVAR;
    program.setPrinter(std::make_unique<Printer>(std::make_unique<MemorySink>(printed)));
  }
  // Runs one listing; false when it was still waiting for a key.
  bool list() {
    try {
      diagnosticListing(program.listingDevices(), engine);
      return true;
    } catch (const InputEnded&) { return false; }
  }
  ScriptBackend backend;
  Screen screen;
  Orba36 program;
  Engine engine{program.p};
  std::string printed;
};

// A plausible state of the engine part-way through a chart run.
void fillWorkValues(Engine& e) {
  Work& w = e.w;
  w.FT = 14.2f, w.TD = 12.5f, w.HR = 12, w.MN = 30;
  w.AE1 = 0.1234f, w.AE2 = 0.2345f, w.AEC1 = 0.0873f, w.AEC2 = 0.1745f;
  w.AEF1 = 0.0873f, w.AEF2 = 0.1745f, w.AEE1 = 0.0524f, w.AEE2 = 0.1047f, w.NN = 3;
  w.PASS = 1, w.AI[1] = 0.612f, w.AI[2] = 0.5f, w.AI[3] = 0.0005f, w.AI[4] = -0.0005f, w.AI[5] = 1.25f;
  w.HA = 312.5f;
  w.FOF[1] = 9.871f, w.FOF[2] = 10.02f, w.MUF1 = 25.61f, w.MUF2 = 21.5f, w.EMUF1 = 12.75f, w.EMUF2 = 8.3f;
  w.FECO = 11.2f, w.foF2 = 9.871f, w.foE = 3.21f, w.MUF = 25.61f, w.EMUF = 12.75f, w.EMODE = 0;
  w.CHI[1] = 1.2f, w.CHI[2] = 1.1f, w.CHI[4] = 0.9f, w.CHI[5] = 0.8f;
  w.AGL = 6.1f, w.AGR = -2.35f, w.LP = 153.2f, w.LABS = 12.6f, w.LDIST = 128.4f;
  w.LREF = 9.5f, w.LION = 2.25f, w.FS = 18.5f, w.SS = -105.3356f, w.SR = 5, w.DX = 105;
  w.FS1 = 18.5f, w.FS2 = -32000, w.SS1 = -105.3356f, w.SS2 = -32000, w.SN1 = 12.3f, w.SN2 = -32000;
  w.XF = 61.25f, w.YD = 0.8641f, w.XD = -0.1003f, w.XM = 0.7999f;
  w.FA = 1234.567f, w.FC = 27.3f, w.GA = 11.4f, w.QA = 1.0416f, w.QB = 0.1197f;
  w.QC = 0.2417f, w.QD = 0.3512f, w.QV = 5.3243f, w.QR = -0.0561f, w.QS = 0.7123f, w.QT = 0.9001f;
  w.SN = 12.3f, w.FF = -131.6f, w.FZ = 2.8f, w.PP = 87;
}

TEST(ListingField, FloorsToThreeDecimalsAndKeepsFiveCharacters) {
  struct Case {
    float v;
    const char* field;
  } cases[] = {
      {12.5f, " 12.5"},   {1234.567f, " 1234"}, {-32000, "-3200"},
      {0.0005f, " 0   "}, {-0.0005f, "-.001"},  // the floor goes down
      {14.2f, " 14.1"},                         // held in single precision just below 14.2
      {0, " 0   "},       {0.5f, " .5  "},
  };
  for (const Case& c : cases) EXPECT_EQ(listingField(c.v), c.field) << c.v;
}

TEST(ListingChange, ComparesMagnitudesWithinANarrowBand) {
  struct Case {
    float v, shown;
    bool changed;
  } cases[] = {
      {100.0005f, 100, false}, {99.995f, 100, false}, {100.002f, 100, true}, {99.98f, 100, true},
      {1E-21f, 0, false},      {0, 0, false},         {0.001f, 0, true},     {-0.001f, 0, true},
      {-5, 5, false},          {5, -5, false},        {0, 5, true},          {-100.002f, 100, true},
  };
  for (const Case& c : cases) EXPECT_EQ(listingChanged(c.v, c.shown), c.changed) << c.v << " against " << c.shown;
}

TEST(ListingItems, ScreenAndPrinterListsDifferOnlyInTheLastTwoLines) {
  Fixture f(1);
  fillWorkValues(f.engine);
  auto onScreen = listingItems(f.engine, false);
  auto onPaper = listingItems(f.engine, true);
  for (int i = 0; i < 56; ++i) {
    EXPECT_EQ(onScreen[i].label, onPaper[i].label) << i;
    EXPECT_EQ(onScreen[i].value, onPaper[i].value) << i;
  }
  // The two foF2 items: the high-angle control point's and the path's own.
  EXPECT_EQ(onScreen[22].label, "foF2");
  EXPECT_EQ(onScreen[22].value, 10.02f);
  EXPECT_EQ(onScreen[28].label, "foF2");
  EXPECT_EQ(onScreen[28].value, 9.871f);
  EXPECT_EQ(onScreen[0].value, f.program.p.FR);
  EXPECT_EQ(onScreen[35].value, f.engine.LPWR());
  EXPECT_EQ(onPaper[56].label, "RBW");
  EXPECT_EQ(onPaper[56].value, float(f.program.p.RBW));
  EXPECT_EQ(onPaper[68].label, " ");
  EXPECT_EQ(onPaper[68].value, 0);
  EXPECT_EQ(onPaper[69].value, 87);
  EXPECT_EQ(onScreen[56].label, "YD");
  EXPECT_EQ(onScreen[69].label, "QT");
}

TEST(ListingScreen, OneListingWithChangedValuesHighlighted) {
  Fixture f(1, " ");
  fillWorkValues(f.engine);
  ASSERT_TRUE(f.list());
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(f.screen.rowText(r), std::string(80, ' ')) << r;

  // The second listing: the frequency and the hour moved, SS within the band,
  // AGR flipped its sign.
  f.engine.w.FT = 21.3f;
  f.engine.w.HR = 13;
  f.engine.w.SS = -105.33f;
  f.engine.w.AGR = 2.35f;
  EXPECT_FALSE(f.list());
  expectGolden(f.screen.text(), "listing_screen");
  const auto& C = f.program.p.CLR;
  for (int col = 1; col <= 80; ++col) {
    EXPECT_EQ(f.screen.at(1, col).bg, C[1]) << col;
    EXPECT_EQ(f.screen.at(25, col).bg, C[1]) << col;
    EXPECT_EQ(f.screen.at(25, col).fg, C[15]) << col;
  }
  EXPECT_EQ(f.screen.at(2, 2).fg, C[1]);   // label
  EXPECT_EQ(f.screen.at(2, 6).fg, C[1]);   // FR unchanged
  EXPECT_EQ(f.screen.at(2, 11).fg, C[1]);  // "|"
  EXPECT_EQ(f.screen.at(2, 17).fg, C[4]);  // FT
  EXPECT_EQ(f.screen.at(2, 17).bg, C[7]);
  EXPECT_EQ(f.screen.at(2, 39).fg, C[4]);  // HR%
  EXPECT_EQ(f.screen.at(7, 28).fg, C[1]);  // AGR sign flip
  EXPECT_EQ(f.screen.at(8, 50).fg, C[1]);  // SS
}

TEST(ListingScreen, FirstListingMarksEveryNonZeroValue) {
  Fixture f(1);
  f.engine.w.FT = 7.1f;
  EXPECT_FALSE(f.list());
  EXPECT_EQ(f.screen.at(2, 17).fg, f.program.p.CLR[4]);  // FT
  EXPECT_EQ(f.screen.at(2, 28).fg, f.program.p.CLR[1]);  // TD still 0
  EXPECT_EQ(f.program.listed[1], 7.1f);
}

TEST(ListingPrompt, KeysContinueEndOrStop) {
  // Other keys beep and leave the prompt up; Space and C continue.
  for (const char* keys : {"x ", "C", "c"}) {
    Fixture f(1, keys);
    ASSERT_TRUE(f.list()) << keys;
    EXPECT_EQ(f.backend.beeps, keys[0] == 'x' ? 1 : 0) << keys;
    EXPECT_EQ(f.screen.rowText(2), std::string(80, ' ')) << keys;
    EXPECT_EQ(f.backend.keysLeft(), 0u);
  }
  struct End {
    const char* keys;
    int status;
    bool notice;
  } ends[] = {{"e", 0, false}, {"?E", 0, false}, {"s", 1, true}};
  for (const End& end : ends) {
    Fixture f(1, end.keys);
    try {
      f.list();
      ADD_FAILURE() << end.keys << " returned to the caller";
    } catch (const ProgramEnd& e) { EXPECT_EQ(e.status, end.status) << end.keys; }
    EXPECT_EQ(!f.program.farewell.empty(), end.notice) << end.keys;
    EXPECT_EQ(f.screen.at(1, 1).bg, 0);
  }
}

TEST(ListingPrinter, ItemsRunOnAndBreakAtColumn80OrALeftwardTab) {
  Fixture f(2);
  f.program.p.RBW = 2700;
  f.program.p.FR = 14.2f;
  ASSERT_TRUE(f.list());
  EXPECT_EQ(f.screen.rowText(2), std::string(80, ' '));  // nothing on the screen
  EXPECT_EQ(f.backend.presents, 0);
  const std::string& out = f.printed;
  const std::string zero = "  0   |";
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out[0], '\n');  // the heading
  EXPECT_NE(out.back(), '\n');
  std::vector<std::string> lines;
  for (std::size_t at = 1, end; at <= out.size(); at = end + 1) {
    end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    lines.push_back(out.substr(at, end - at));
  }
  // A line of seven fields fills 77 columns; the next line's blank and label
  // run on to column 80 and wrap.
  EXPECT_EQ(lines[0], " FR   14.1|FT  " + zero + "TD  " + zero + "HR% " + zero + "MN% " + zero + "AE1 " + zero +
                          "AE2 " + zero + " AE");
  EXPECT_EQ(lines[1].substr(0, 22), "C1  " + zero + "AEC2" + zero);
  // " FS1" ends at 80, so "1" wraps alone; " QC" ends at 80 and its TAB to
  // column 6 starts the next line.
  EXPECT_EQ(lines[7].substr(0, 11), "1   " + zero);
  EXPECT_EQ(lines[8].substr(0, 22), "W     2700|SN  " + zero);
  EXPECT_EQ(lines[8].substr(77), " QC");
  EXPECT_EQ(lines[9].substr(0, 11), "    " + zero);
  EXPECT_EQ(lines[9].substr(54), "|    " + zero + "PP% " + zero);  // the blank label of item 68
  EXPECT_EQ(lines.size(), 10u);
  for (const auto& line : lines) EXPECT_LE(line.size(), 80u) << line;
  EXPECT_EQ(lines[9].size(), 77u);

  // The caller's next printed output follows on the same line.
  f.program.lprint(PrintLine().print("X"));
  EXPECT_EQ(f.printed.substr(f.printed.size() - 3), "|X\n");
  f.printed.clear();
  f.list();
  f.program.lprint(PrintLine().tab(10).print("Y"));  // left of the cursor: next line
  EXPECT_EQ(f.printed.substr(f.printed.size() - 13), "|\n" + std::string(9, ' ') + "Y\n");
}

TEST(ListingPrinter, PrintedAndShownValuesShareTheirPositions) {
  Fixture f(2);
  f.program.p.RBW = 2700;
  f.engine.w.YD = 2700;
  f.list();
  EXPECT_EQ(f.program.listed[56], 2700);
  f.program.p.PVAR = 1;
  EXPECT_FALSE(f.list());
  EXPECT_EQ(f.screen.rowText(10).substr(0, 11), " YD   2700|");
  EXPECT_EQ(f.screen.at(10, 6).fg, f.program.p.CLR[1]);  // compared with the printed RBW
}

TEST(ListingHook, InstalledOnlyForTheTraceVariants) {
  for (int16 PVAR : {int16(0), int16(100)}) {
    Fixture f(PVAR);
    f.program.prepareEngine(f.engine);
    EXPECT_FALSE(f.engine.listingHook) << PVAR;
    // Called anyway, the listing does nothing.
    f.screen.print("keep");
    EXPECT_TRUE(f.list());
    EXPECT_EQ(f.screen.rowText(1).substr(0, 4), "keep");
    EXPECT_TRUE(f.printed.empty());
  }
  Fixture onScreen(1);
  onScreen.program.p.LLAT = 40, onScreen.program.p.LLON = 100;
  onScreen.program.p.RLAT = 51.5f, onScreen.program.p.RLON = 0.1f;
  onScreen.program.prepareEngine(onScreen.engine);
  ASSERT_TRUE(onScreen.engine.listingHook);
  EXPECT_THROW(onScreen.engine.pathSetup(), InputEnded);  // waiting at the prompt
  EXPECT_EQ(onScreen.screen.rowText(2).substr(0, 4), " FR ");
  EXPECT_EQ(onScreen.program.listed[13], onScreen.engine.w.NN);

  Fixture onPaper(2);
  onPaper.program.prepareEngine(onPaper.engine);
  onPaper.program.p.LLAT = 40, onPaper.program.p.LLON = 100;
  onPaper.program.p.RLAT = 51.5f, onPaper.program.p.RLON = 0.1f;
  onPaper.engine.pathSetup();
  EXPECT_EQ(onPaper.printed.substr(0, 4), "\n FR");
}

}  // namespace
}  // namespace orba
