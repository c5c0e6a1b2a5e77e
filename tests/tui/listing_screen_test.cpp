// The diagnostic variable listing as the interactive program shows it: the
// screen layout, the printed form and the prompt keys.
#include "tui/listing_screen.h"

#include <gtest/gtest.h>

#include "../screen/memory_sink.h"
#include "screen/script_backend.h"
#include "support/folders.h"
#include "support/golden.h"
#include "tests/report/work_values_fixture.h"
#include "tui/program.h"

namespace orba {
namespace {

using testing::expectGolden;
using testing::fillWorkValues;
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
