// The chart, band-openings and analysis displays on the script backend,
// driven from the main menu as the user drives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/noise_table.h"
#include "runners/runners.h"
#include "screen/script_backend.h"
#include "settings/settings_file.h"
#include "support/folders.h"
#include "support/golden.h"
#include "support/program_run.h"
#include "tui/analysis_display.h"
#include "tui/program.h"

namespace orba {
namespace {

using testing::expectGolden;
using testing::freshFolder;

// The screen as it stood when a key was asked for.
struct Shot {
  std::string text;
  std::vector<Cell> cells;
  const Cell& at(int row, int col) const { return cells[std::size_t((row - 1) * kCols + col - 1)]; }
  std::string rowText(int row) const { return text.substr(std::size_t(row - 1) * (kCols + 1), kCols); }
};

class ShotBackend : public ScriptBackend {
 public:
  using ScriptBackend::ScriptBackend;
  int readKey() override {
    if (screen) {
      Shot shot{screen->text(), {}};
      for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c) shot.cells.push_back(screen->at(r, c));
      shots.push_back(shot);
    }
    return ScriptBackend::readKey();
  }
  const Screen* screen = nullptr;
  std::vector<Shot> shots;
};

// Keeps what reaches the printer; fails the writes whose numbers are listed
// (counted from 1), or every write.
class CaptureSink : public PrinterSink {
 public:
  int write(std::string_view bytes) override {
    ++writes;
    if (failAll || failing.count(writes)) return kPrinterFault;
    text += bytes;
    return 0;
  }
  std::string text;
  int writes = 0;
  bool failAll = false;
  std::set<int> failing;
};

constexpr DateTime kClock{2024, 3, 15, 14, 0, 0};
const std::vector<std::string> kWhen = {"--date", "2024-03-15", "--time", "14:00"};

// The program from start-up on a key script, with the built-in defaults
// (changed by `settings` through ORBA36.INI) and a fixed clock.
struct Session {
  explicit Session(const std::string& keys, void (*settings)(Params&) = nullptr)
      : folder(freshFolder()), backend(keys), screen(backend), program(screen, folder.string()) {
    if (settings) {
      Params q;
      applyDefaults(q);
      settings(q);
      std::ofstream(folder / "ORBA36.INI", std::ios::binary) << settingsText(q);
    }
    backend.clock = kClock;
    backend.screen = &screen;
    auto sink = std::make_unique<CaptureSink>();
    printer = sink.get();
    program.setPrinter(std::make_unique<Printer>(std::move(sink)));
  }
  // The exit status, or -1 when the keys ran out with the program waiting.
  int run() {
    try {
      return program.run();
    } catch (const InputEnded&) { return -1; }
  }
  const Shot& last(std::size_t back = 0) const { return backend.shots.at(backend.shots.size() - 1 - back); }

  std::filesystem::path folder;
  ShotBackend backend;
  Screen screen;
  Orba36 program;
  CaptureSink* printer = nullptr;
};

// What `orba36 <args>` prints in the session's folder: the built program,
// which the interactive program's tests do not link.
std::string commandText(const Session& s, std::vector<std::string> args) {
  args.insert(args.end(), kWhen.begin(), kWhen.end());
  const testing::ProgramOutput run = testing::runProgramIn("orba36", args, s.folder);
  EXPECT_EQ(run.status, 0);
  return run.out;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

bool isMenu(const Shot& shot) { return shot.rowText(25).find("Enter option letter") != std::string::npos; }

// ---------------------------------------------------------------------------
// Chart

TEST(ChartDisplay, FirstPageRowsColumnsAndColours) {
  Session s("a ");
  EXPECT_EQ(s.run(), -1);
  const Shot& page = s.last();
  expectGolden(page.text, "chart_snr_page1");

  EXPECT_EQ(page.at(1, 30).bg, 1);   // title bar
  EXPECT_EQ(page.at(7, 5).fg, 0);    // "GMT"
  EXPECT_EQ(page.at(8, 11).fg, 11);  // the scale
  EXPECT_EQ(page.at(9, 11).fg, 1);   // the axis
  EXPECT_EQ(page.at(10, 11).ch, '|');
  EXPECT_EQ(page.at(10, 11).fg, 1);
  EXPECT_EQ(page.at(24, 11).bg, 1);  // the frequency bar spans 11..61
  EXPECT_EQ(page.at(24, 61).bg, 1);
  EXPECT_EQ(page.at(24, 62).bg, 7);
  EXPECT_EQ(page.at(24, 30).fg, 15);
  EXPECT_EQ(page.at(23, 65).fg, 0);  // "Press SPACE"
}

TEST(ChartDisplay, CellColoursFollowTheLevelAndTheMarks) {
  Session s("a ");
  s.run();
  const Shot& page = s.last();
  // Every level character on the first page carries its level's colour, and
  // every "|" marker is magenta; the golden file fixes which cells exist.
  int digits = 0, markers = 0;
  for (int row = 10; row <= 21; ++row) {
    for (int col = 12; col <= 61; ++col) {
      const Cell& c = page.at(row, col);
      int fg = -1;
      if (c.ch == '+' || (c.ch >= '5' && c.ch <= '9'))
        fg = 15;
      else if (c.ch == '3' || c.ch == '4')
        fg = 11;
      else if (c.ch == '1' || c.ch == '2')
        fg = 9;
      else if (c.ch == '0' || c.ch == '.')
        fg = 0;
      if (fg >= 0) {
        ++digits;
        EXPECT_EQ(c.fg, fg) << row << "," << col;
      }
      if (c.ch == '|') {
        ++markers;
        EXPECT_EQ(c.fg, 5) << row << "," << col;
      }
      EXPECT_TRUE(c.bg == 7 || c.bg == 3 || c.bg == 5) << row << "," << col;
    }
  }
  EXPECT_GT(digits, 5);
  EXPECT_GT(markers, 0);
}

TEST(ChartDisplay, SecondPageThenSpaceBackToTheMenu) {
  Session s("a   ");
  EXPECT_EQ(s.run(), -1);
  EXPECT_TRUE(isMenu(s.last()));
  const Shot& page = s.last(1);
  expectGolden(page.text, "chart_snr_page2");
  EXPECT_EQ(page.rowText(8).substr(64, 12), "LUF    MUF  ");
  // The prediction hour (14:00) is labelled with the time on the screen.
  EXPECT_EQ(page.rowText(12).substr(4, 6), "14:00 ");
}

// Some steps keep what an earlier calculation left (the E hop angles of a
// long path, the skip distance above the MUF), so every display works on the
// program's one set of working values, not on a fresh one.
TEST(ChartDisplay, WorksOnTheProgramsWorkingValues) {
  Session s("a   ");
  EXPECT_EQ(s.run(), -1);
  EXPECT_GT(s.program.engine.w.DIST, 7000);
  EXPECT_GT(s.program.engine.w.MUF, 0);  // left by the last frequency of hour 23
}

TEST(ChartDisplay, MultipathLegendOnlyOnPagesWithMultipathCells) {
  Session s("a  ");
  s.backend.clock = {2026, 12, 23, 21, 6, 0};  // a winter evening: multipath after 12 GMT only
  s.run();
  bool seen[2] = {};
  for (int i = 0; i < 2; ++i) {
    const Shot& page = s.last(1 - std::size_t(i));
    for (int row = 10; row <= 21; ++row)
      for (int col = 12; col <= 61; ++col) seen[i] = seen[i] || page.at(row, col).bg == 3;
    EXPECT_EQ(page.rowText(23).substr(4, 5) == "multi", seen[i]) << i;
    EXPECT_EQ(page.rowText(24).substr(4, 5) == "-path", seen[i]) << i;
    if (seen[i]) {
      EXPECT_EQ(page.at(23, 5).fg, 15);
      EXPECT_EQ(page.at(23, 5).bg, 3);
      EXPECT_EQ(page.at(23, 10).bg, 7);
    }
  }
  EXPECT_FALSE(seen[0]);
  EXPECT_TRUE(seen[1]);
}

TEST(ChartDisplay, PrintedChartIsTheCommandLineChart) {
  Session s("aH   ");
  s.run();
  EXPECT_TRUE(isMenu(s.last()));
  EXPECT_EQ(s.printer->text, commandText(s, {"chart"}));
  EXPECT_EQ(s.program.p.HARDCOPY, HardCopy::On);  // the second half's heading was skipped, printing stays on
}

TEST(ChartDisplay, EnterAtTheHalfWayPauseEndsTheChart) {
  Session s("aH \r");
  s.run();
  ASSERT_TRUE(isMenu(s.last()));
  EXPECT_EQ(s.last(1).rowText(10).substr(4, 2), " 0");  // no second page was drawn
  EXPECT_EQ(s.backend.beeps, 0);

  // The print-out stops after hour 11 and ends with two empty lines.
  std::vector<std::string> full = lines(commandText(s, {"chart"}));
  std::vector<std::string> got = lines(s.printer->text);
  auto hour12 =
      std::find_if(full.begin(), full.end(), [](const std::string& l) { return l.rfind("     12   |", 0) == 0; });
  ASSERT_NE(hour12, full.end());
  std::vector<std::string> expected(full.begin(), hour12);
  expected.push_back("");
  expected.push_back("");
  EXPECT_EQ(got, expected);
}

TEST(ChartDisplay, OtherKeysBeepAtThePauses) {
  Session s("a x y ");
  s.run();
  EXPECT_TRUE(isMenu(s.last()));
  EXPECT_EQ(s.backend.beeps, 2);
}

TEST(ChartDisplay, FormFeedEndsEachPrintOutWhenAsked) {
  auto formFeed = [](Params& q) { q.FORMFEED = 1; };
  Session full("aH   ", formFeed);
  full.run();
  EXPECT_EQ(full.printer->text, commandText(full, {"chart"}) + "\f");

  Session half("aH \r", formFeed);
  half.run();
  const std::string& t = half.printer->text;
  ASSERT_GE(t.size(), 2u);
  EXPECT_EQ(t.back(), '\f');
  EXPECT_NE(t.substr(t.size() - 2, 1), "\n\n");
  EXPECT_EQ(t.find("     12   |"), std::string::npos);
}

TEST(ChartDisplay, PrinterFailureDropsOneLineAndTheScreenChartGoesOn) {
  Session s("aH   ");
  s.printer->failing = {3};  // the empty line after the printed title
  s.run();
  EXPECT_TRUE(isMenu(s.last()));
  EXPECT_EQ(s.program.e.PRTRIES, 1);
  EXPECT_EQ(s.backend.pauses, std::vector<double>{3.0});
  std::vector<std::string> expected = lines(commandText(s, {"chart"}));
  expected.erase(expected.begin() + 2);
  EXPECT_EQ(lines(s.printer->text), expected);
  // The page drawn after the message still ends with the second page's pause.
  EXPECT_NE(s.last(1).text.find("Press SPACE"), std::string::npos);
  EXPECT_NE(s.last(1).text.find("    23   |"), std::string::npos);
}

TEST(ChartDisplay, PrinterSwitchedOffEndsTheProgramAtTheNinthFailure) {
  Session s("aH   ");
  s.printer->failAll = true;
  EXPECT_EQ(s.run(), 1);
  EXPECT_EQ(s.program.e.PRTRIES, 9);
}

TEST(ChartDisplay, LongPathHeading) {
  Session s("a ", [](Params& q) { q.SPMODES = "****XLRE"; });
  s.run();
  const Shot& page = s.last();
  EXPECT_EQ(page.rowText(7).substr(15, 33), " Long Path Great Circle Distance ");
  EXPECT_EQ(page.at(7, 16).fg, 13);
  EXPECT_EQ(page.at(7, 16).bg, 0);
  EXPECT_EQ(page.rowText(7).substr(68, 3), "MHz");
  EXPECT_EQ(page.at(7, 69).bg, 7);
}

TEST(PresentationHeader, TitleByPresentation) {
  struct Case {
    const char* PMODE;
    int16 PVAR;
    int col;
    const char* title;
    int fg;
  };
  const Case cases[] = {
      {"B", 0, 12, "BAND OPENINGS TO SELECTED AREAS", 15}, {"N", 0, 14, "SIGNAL TO NOISE (S-Units)", 15},
      {"N", 100, 15, "SIGNAL TO NOISE (dB/10)", 15},       {"S", 50, 14, "SIGNAL STRENGTH (S-Units)", 14},
      {"S", 100, 15, "SIGNAL STRENGTH (dB/10)", 14},
  };
  for (const Case& c : cases) {
    ScriptBackend b;
    Screen s(b);
    Orba36 program(s);
    applyDefaults(program.p);
    program.p.PMODE = c.PMODE;
    program.p.PVAR = c.PVAR;
    s.color(1, 7);  // as the main menu leaves them
    program.presentationHeader(HeaderPath{43, 304, 7238.6});
    const std::string title = std::string(c.title) + "        - Trevalon -";
    EXPECT_EQ(s.rowText(1).substr(std::size_t(c.col - 1), title.size()), title) << c.title;
    EXPECT_EQ(s.rowText(1).substr(0, std::size_t(c.col - 1)), std::string(std::size_t(c.col - 1), ' ')) << c.title;
    EXPECT_EQ(s.at(1, c.col).fg, c.fg) << c.title;
    EXPECT_EQ(s.at(1, 80).bg, 1) << c.title;
    EXPECT_EQ(s.at(2, 1).bg, 7) << c.title;
  }
}

TEST(PresentationHeader, SecondChartHalfPrintsNoHeading) {
  ScriptBackend b;
  Screen s(b);
  Orba36 program(s);
  applyDefaults(program.p);
  auto sink = std::make_unique<CaptureSink>();
  CaptureSink* printer = sink.get();
  program.setPrinter(std::make_unique<Printer>(std::move(sink)));
  program.p.HARDCOPY = HardCopy::On;
  program.presentationHeader(HeaderPath{}, false);
  EXPECT_EQ(printer->writes, 0);
  EXPECT_EQ(program.p.HARDCOPY, HardCopy::On) << "the header changes no state";
  program.presentationHeader(HeaderPath{});
  EXPECT_GT(printer->writes, 0);
  program.p.HARDCOPY = HardCopy::Off;
  const int writes = printer->writes;
  program.presentationHeader(HeaderPath{});
  EXPECT_EQ(printer->writes, writes);
}

// ---------------------------------------------------------------------------
// Band openings

TEST(BandOpeningsDisplay, OneRowPerRemotePrefix) {
  Session s("aMBOCW  ", [](Params& q) {
    q.FR = 10.1f;
    q.REMLIST[4] = "ZZ9";
  });
  EXPECT_EQ(s.run(), -1);
  EXPECT_TRUE(isMenu(s.last()));
  const Shot& page = s.last(1);
  expectGolden(page.text, "bands_cw");

  EXPECT_NE(page.rowText(3).find("Bandwidth  250 "), std::string::npos);  // the emission's bandwidth
  EXPECT_EQ(s.program.p.RBW, 2800);                                       // and the user's afterwards
  EXPECT_EQ(page.rowText(12).substr(16, 16), "Incorrect prefix");
  EXPECT_EQ(page.at(12, 17).fg, 0);
  EXPECT_EQ(page.rowText(25), std::string(28, ' ') + "Press SPACE to continue" + std::string(29, ' '));
  EXPECT_EQ(page.at(25, 1).bg, 1);

  // Each status in its colour, the prefix likewise (a probability's prefix:
  // below) and the name in light cyan.
  std::set<std::string> kinds;
  for (int row = 9; row <= 23; ++row) {
    std::string status = page.rowText(row).substr(70, 4);
    if (page.rowText(row).substr(69, 6) == "Closed") {
      EXPECT_EQ(page.at(row, 70).fg, 1) << row;
      continue;
    }
    if (row == 12) continue;
    kinds.insert(status.find('%') != std::string::npos ? "%" : status);
    int fg = status == "Good" ? 15 : status == "Fair" ? 9 : status == "Poor" ? 0 : 15;
    EXPECT_EQ(page.at(row, 71).fg, fg) << row << " " << status;
    if (status.find('%') == std::string::npos) { EXPECT_EQ(page.at(row, 8).fg, fg) << row; }
    EXPECT_EQ(page.at(row, 17).fg, 11) << row;
    if (status.find('%') != std::string::npos) { EXPECT_EQ(page.at(row, 71).bg, 5) << row; }
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"%", "Good", "Poor"}));
}

// Above the MUF the circuit probability replaces the rating's text, not its
// colour: the prefix stays Good, Fair or Poor coloured.
TEST(BandOpeningsDisplay, PrefixKeepsTheRatingColourWhereTheProbabilityShows) {
  Session s("aMBOCW  ", [](Params& q) { q.FR = 10.1f; });
  s.backend.clock = {2024, 3, 15, 3, 0, 0};  // England Fair, Germany Poor, both above the MUF
  s.run();
  const Shot& page = s.last(1);

  // The same list once more, keeping each entry's signal-to-noise ratio.
  struct Ratios : BandSink {
    void entry(const BandEntry&, Engine& e) override { SN.push_back(e.w.SN); }
    std::vector<float> SN;
  } ratios;
  Params q = s.program.p;
  Engine e(q);
  runBandOpenings(q, e, (s.folder / "ORBA.QTH").string(), *bandOpeningsEmission("CW"), ratios);
  ASSERT_EQ(ratios.SN.size(), 15u);

  int belowGood = 0;
  for (int row = 9; row <= 23; ++row) {
    if (page.rowText(row).find('%') == std::string::npos) continue;
    const float SN = ratios.SN[std::size_t(row - 9)];
    const int fg = SN >= 15 ? 15 : SN >= 5 ? 9 : 0;  // CW: q = 15, p = 10
    belowGood += fg != 15;
    EXPECT_EQ(page.at(row, 8).fg, fg) << row << " SN " << SN;
    EXPECT_EQ(page.at(row, 71).fg, 15) << row;
    EXPECT_EQ(page.at(row, 71).bg, 5) << row;
  }
  EXPECT_GT(belowGood, 0);  // the case that tells the two colours apart
}

TEST(BandOpeningsDisplay, PrintedListIsTheCommandLineList) {
  Session s("aMBOSSH  ", [](Params& q) { q.FORMFEED = 1; });
  s.run();
  EXPECT_EQ(s.printer->text, commandText(s, {"bands", "--emission", "SS"}) + "\f");
}

// A saved band-openings default has no emission in the file: the header
// showed "Mode" and nothing after it, and every prefix rated Good.
TEST(BandOpeningsDisplay, SavedDefaultRatesAsSsbNotEveryPrefixGood) {
  auto bandsDefault = [](Params& q) {
    q.PMODE = "B";
    q.FR = 14.2f;
  };
  Session loaded("a ", bandsDefault);
  loaded.run();
  Session chosen("aMBOSS ", bandsDefault);  // SSB chosen on the mode screen
  chosen.run();
  const Shot& page = loaded.last();
  ASSERT_NE(page.rowText(1).find("BAND OPENINGS"), std::string::npos);
  EXPECT_EQ(page.text, chosen.last().text);
  EXPECT_NE(page.text.find("(SSB)"), std::string::npos);
}

TEST(BandOpeningsDisplay, OnlySpaceReturns) {
  Session s("aMBOSS x\r ");
  s.run();
  EXPECT_TRUE(isMenu(s.last()));
  EXPECT_EQ(s.backend.beeps, 0);
  for (std::size_t back = 1; back <= 3; ++back)
    EXPECT_NE(s.last(back).rowText(1).find("BAND OPENINGS"), std::string::npos) << back;
}

// ---------------------------------------------------------------------------
// Analysis

TEST(AnalysisDisplay, ThreePagesThenTheHighAnglePathThenTheMenu) {
  Session s("aHMCC      ");
  EXPECT_EQ(s.run(), -1);
  const auto& shots = s.backend.shots;
  ASSERT_GE(shots.size(), 6u);
  const Shot& page1 = s.last(5);
  const Shot& page2 = s.last(4);
  const Shot& page3 = s.last(3);
  const Shot& page2High = s.last(2);
  const Shot& page3High = s.last(1);
  EXPECT_TRUE(isMenu(s.last()));
  expectGolden(page1.text, "analysis_page1");
  expectGolden(page2.text, "analysis_page2");
  expectGolden(page3.text, "analysis_page3");
  expectGolden(page2High.text, "analysis_page2_high");
  expectGolden(page3High.text, "analysis_page3_high");

  const std::string more =
      std::string(18, ' ') + "Press SPACE to continue, use PrtScr to PRINT." + std::string(17, ' ');
  EXPECT_EQ(page1.rowText(25), more);
  EXPECT_EQ(page2.rowText(25), std::string(29, ' ') + "Press SPACE to continue" + std::string(28, ' '));
  EXPECT_EQ(page3.rowText(25), std::string(9, ' ') + " Press SPACE to repeat with one more hop, use PrtScr to PRINT." +
                                   std::string(9, ' '));
  EXPECT_EQ(page3High.rowText(25), more);
  EXPECT_EQ(page1.at(25, 1).bg, 1);

  // Page 1: the heading bar, elevations in magenta, the mode box, label colours.
  EXPECT_EQ(page1.at(6, 8).bg, 0);
  EXPECT_EQ(page1.at(6, 9).fg, 11);
  EXPECT_EQ(page1.at(6, 73).fg, 13);
  EXPECT_EQ(page1.at(9, 70).fg, 5);
  EXPECT_EQ(page1.at(11, 70).bg, 5);
  EXPECT_EQ(page1.at(16, 9).fg, 0);   // "Frequency"
  EXPECT_EQ(page1.at(16, 21).fg, 1);  // its value
  EXPECT_EQ(page1.at(20, 9).fg, 1);
  // Page 2 is black around its bars; the signal bar starts at column 5.
  EXPECT_EQ(page2.at(5, 1).bg, 0);
  EXPECT_EQ(page2.at(8, 5).bg, 3);
  EXPECT_EQ(page2.at(12, 5).bg, 1);
  EXPECT_EQ(page2.at(17, 5).bg, 1);
  // Page 3 labels: blue down to row 20, black from row 21.
  EXPECT_EQ(page3.at(10, 9).fg, 1);
  EXPECT_EQ(page3.at(21, 9).fg, 0);
  EXPECT_EQ(page3.at(6, 15).bg, 0);

  // The high-angle pass is headed by its own elevation.
  EXPECT_NE(page2High.rowText(7), page2.rowText(7));

  // Nothing goes to the printer, hard copy or not.
  EXPECT_EQ(s.printer->writes, 0);
  EXPECT_EQ(s.program.p.HARDCOPY, HardCopy::On);
}

TEST(AnalysisDisplay, ChordalHopHasNoRepeatAndNoHopCounts) {
  Session s("aMCCMXC    ");
  EXPECT_EQ(s.run(), -1);
  EXPECT_TRUE(isMenu(s.last()));
  const Shot& page1 = s.last(3);
  const Shot& page3 = s.last(1);
  EXPECT_EQ(page1.rowText(18).substr(23, 38), " Chordal hop path is being estimated. ");
  EXPECT_EQ(page1.at(18, 24).fg, 13);
  EXPECT_EQ(page1.at(18, 24).bg, 0);
  EXPECT_EQ(page3.rowText(12).substr(8, 22), "Approx. slant distance");
  EXPECT_EQ(page3.rowText(12).find("km", 60), std::string::npos);  // no distance per hop
  EXPECT_EQ(page3.rowText(25).substr(18, 23), "Press SPACE to continue");
}

TEST(AnalysisDisplay, OnlySpaceAdvances) {
  Session s("aMCC x\rq");
  s.run();
  EXPECT_EQ(s.backend.beeps, 0);
  EXPECT_EQ(s.last().rowText(25).substr(18, 23), "Press SPACE to continue");  // still page 1
}

// ---------------------------------------------------------------------------
// The formats and the bar arithmetic of the analysis pages

TEST(AnalysisFormats, FlooredDegreesAndThousandths) {
  EXPECT_EQ(degText(51.5f), " 51.5\xF8");
  EXPECT_EQ(degText(2.3f), " 2.3\xF8");  // held as 2.2999999: the typed value shows
  EXPECT_EQ(degText(0.09), " 0\xF8");
  EXPECT_EQ(degText(-0.05), "-.1\xF8");
  EXPECT_EQ(degText(304), " 304\xF8");
  EXPECT_EQ(radDegText(0.5f), " 28.6\xF8");
  EXPECT_DOUBLE_EQ(r3(12.3456), 12.345);
  EXPECT_DOUBLE_EQ(r3(-1.0001), -1.001);
  EXPECT_DOUBLE_EQ(r3(-142.125f), -142.125);
}

TEST(AnalysisBars, LengthsAndFill) {
  struct Case {
    float SS, FF;
    int ks, kn;
  };
  const Case cases[] = {
      {-97, -100, 70, 67},                          // 3 dB above the noise
      {-100, -97, 67, 70},                          // 3 dB below
      {-100, -100, 70, 70},                         // equal: the noise bar is full
      {-20, -120, 70, 5},                           // far above: the noise bar keeps 5 columns
      {-160, -120, 30, 70},   {-200, -100, 2, 70},  // far below: the signal bar keeps 2
      {-99.5f, -100, 70, 70},                       // CINT(69.5) = 70
      {-98.5f, -100, 70, 68},                       // CINT(68.5) = 68
  };
  for (const Case& c : cases) {
    SignalBars b = signalBars(c.SS, c.FF);
    EXPECT_EQ(b.ks, c.ks) << c.SS << " " << c.FF;
    EXPECT_EQ(b.kn, c.kn) << c.SS << " " << c.FF;
  }
  struct Fill {
    int16 PP;
    std::uint8_t ch;
    int colour;
  };
  const Fill fills[] = {{0, 219, 4},  {1, 219, 12},  {2, 219, 12},  {3, 177, 12}, {8, 177, 12},
                        {9, 176, 12}, {20, 176, 12}, {25, 176, 12}, {26, ' ', 7}, {99, ' ', 7}};
  for (const Fill& f : fills) {
    NoiseFill n = noiseFill(f.PP);
    EXPECT_EQ(n.ch, f.ch) << f.PP;
    if (f.ch != ' ') { EXPECT_EQ(n.colour, f.colour) << f.PP; }
  }
}

TEST(AnalysisBars, NoiseSourcesBySize) {
  struct Case {
    float FC, FA, GA;
    int largest, second, third;
  };
  const Case cases[] = {
      {30, 20, 10, 0, 1, 2},
      {30, 10, 20, 0, 2, 1},
      {10, 30, 20, 1, 2, 0},
      {20, 30, 10, 1, 0, 2},
      {10, 20, 30, 2, 1, 0},
      {20, 10, 30, 2, 0, 1},
      {20, 20, 20, 2, 0, 1},  // all equal: galactic largest, atmospheric
                              // before man-made
      {30, 30, 10, 1, 0, 2},  // man-made wins a tie with atmospheric
      {30, 10, 10, 0, 1, 2},  // man-made before galactic
      {10, 30, 30, 2, 1, 0},
  };
  for (const Case& c : cases) {
    NoiseOrder o = noiseOrder(c.FC, c.FA, c.GA);
    EXPECT_EQ(o.largest, c.largest) << c.FC << " " << c.FA << " " << c.GA;
    EXPECT_EQ(o.second, c.second) << c.FC << " " << c.FA << " " << c.GA;
    EXPECT_EQ(o.third, c.third) << c.FC << " " << c.FA << " " << c.GA;
  }
}

// A page drawn from working values set by hand.
struct Page {
  Page() : screen(backend), engine(p) {
    applyDefaults(p);
    p.TIMETEXT = "14:00";
    p.DATETEXT = " 15 Mar 2024";
    Work& w = engine.w;
    w.FT = 14.2f;
    w.DIST = 5000;
    w.NN = 2;
    w.FC = 10;
    w.FA = 30;
    w.GA = 20;
    w.LDIST = 100;
    w.LABS = 20;
    w.LREF = 10;
    w.LOMUF = 0;
    w.AUR[1] = 10;
    w.MUF1 = 20;
    w.FOF[1] = 7;
    w.XFP[1] = 60;
    w.HM[1] = 300;
    w.FECO = 3;
    w.SS1 = w.SS = -97;
    w.FF = -100;
    w.SN1 = 3;
    w.FS1 = 20;
    w.PP = 20;
  }
  ScriptBackend backend;
  Screen screen;
  Params p;
  Engine engine;
};

TEST(AnalysisPage2, BarsOnTheScreen) {
  Page pg;
  AnalysisPages(pg.screen, pg.p, pg.engine).page2(1);
  const Screen& s = pg.screen;
  // Signal 3 dB above the noise: a full signal bar, a noise bar of 67.
  for (int col = 5; col < 75; ++col) EXPECT_EQ(s.at(8, col).bg, 3) << col;
  EXPECT_EQ(s.at(8, 75).bg, 0);
  // Noise: c = 2 (third, atmospheric), b = 62 (largest, man-made), a = 3 (second, galactic), then 3 of 176.
  for (int col = 5; col < 7; ++col) EXPECT_EQ(s.at(12, col).bg, 1) << col;
  for (int col = 7; col < 69; ++col) EXPECT_EQ(s.at(12, col).bg, 2) << col;
  for (int col = 69; col < 72; ++col) EXPECT_EQ(s.at(12, col).bg, 5) << col;
  for (int col = 72; col < 75; ++col) {
    EXPECT_EQ(s.at(12, col).ch, 176) << col;
    EXPECT_EQ(s.at(12, col).fg, 12) << col;
    EXPECT_EQ(s.at(12, col).bg, 7) << col;
  }
  EXPECT_EQ(s.rowText(14).substr(5, 12), "Atmospheric ");
  EXPECT_EQ(s.rowText(14).substr(30, 9), "Man-made ");  // TAB CINT(62 / 2) = 31
  EXPECT_EQ(s.rowText(14).substr(62, 9), "Galactic ");  // TAB 67 - 9 + 5 = 63
  EXPECT_EQ(s.at(14, 63).fg, 13);
  // " Signal > Noise" at TAB 59 lies left of the cursor: it wraps to the next
  // row, and the rows below move down by one.
  EXPECT_EQ(s.rowText(15).substr(58, 15), " Signal > Noise");
  EXPECT_EQ(s.at(15, 60).fg, 15);
  EXPECT_EQ(s.rowText(17).substr(5, 6), "LOSSES");
  // Losses 100, 20, 10, 0, 10 of 140: 50, 10, 5, 0, 5 columns.
  EXPECT_EQ(s.at(18, 54).bg, 1);
  EXPECT_EQ(s.at(18, 55).bg, 2);
  EXPECT_EQ(s.at(18, 65).bg, 3);
  EXPECT_EQ(s.at(18, 70).bg, 5);
  EXPECT_EQ(s.at(18, 75).bg, 0);
  EXPECT_EQ(s.rowText(20).substr(23, 9), "Distance ");
}

TEST(AnalysisPage2, UnlikelyPathBlinksAndBlocks) {
  Page pg;
  pg.engine.w.PP = 0;
  pg.engine.w.SS = -80;  // well above: noise bar of 50
  AnalysisPages(pg.screen, pg.p, pg.engine).page2(1);
  const Screen& s = pg.screen;
  for (int col = 55; col < 75; ++col) {
    EXPECT_EQ(s.at(12, col).ch, 219) << col;
    EXPECT_EQ(s.at(12, col).fg, 4) << col;
  }
  std::string row = s.rowText(14);
  auto at = row.find(" Signal > Noise");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(s.at(14, int(at) + 2).fg, 31);
}

TEST(AnalysisPage2, NoiseAboveSignal) {
  Page pg;
  pg.engine.w.SS = -110;  // 10 dB below: signal bar of 60
  AnalysisPages(pg.screen, pg.p, pg.engine).page2(1);
  const Screen& s = pg.screen;
  EXPECT_EQ(s.at(8, 64).bg, 3);
  EXPECT_EQ(s.at(8, 65).bg, 4);
  EXPECT_EQ(s.rowText(10).substr(29, 16), "Signal Strength ");  // TAB CINT(60 / 2) = 30
  EXPECT_EQ(s.rowText(10).substr(58, 15), " Noise > Signal");   // TAB min(64, 59)
  EXPECT_EQ(s.at(10, 60).fg, 12);
  EXPECT_EQ(s.rowText(14).find("Signal > Noise"), std::string::npos);
}

TEST(AnalysisPage3, SignalStrengthAndSymbol) {
  struct Case {
    float SS, SN;
    int16 PP;
    const char* strength;
    const char* unit;
    char symbol;
  };
  const Case cases[] = {
      {-80, 20, 50, "S8 ", "dBuV/m", '3'},
      {-127.5f, 60, 50, "S0 ", "dBuV/m", '+'},  // CINT(-0.08) is 0: still S0
      {-130.5f, 60, 50, "Below S0", "dBuv/m", '+'},
      {-73, -12, 50, "S9 ", "dBuV/m", ' '},
      {-60, -4, 50, "S9 + 13 dB", "dBuV/m", '.'},
  };
  for (const Case& c : cases) {
    Page pg;
    Work& w = pg.engine.w;
    w.SS1 = c.SS;
    w.SN1 = c.SN;
    w.PP = c.PP;
    AnalysisPages(pg.screen, pg.p, pg.engine).page3(1, " 2345 km", settleAnalysisPass(pg.engine, 1));
    const Screen& s = pg.screen;
    std::string row = s.rowText(22);
    EXPECT_EQ(row.substr(43, std::strlen(c.strength)), c.strength) << c.SS;
    EXPECT_NE(row.find(c.unit, 61), std::string::npos) << c.SS;
    EXPECT_EQ(s.at(23, 44).ch, std::uint8_t(c.symbol)) << c.SN;
    if (std::string(c.strength) == "Below S0") { EXPECT_EQ(s.at(22, 44).fg, 6); }
  }
}

TEST(AnalysisPage3, CutOffAndCircuitProbabilityColours) {
  Page pg;
  Work& w = pg.engine.w;
  w.FECO = 20;  // above FT: the F path is screened
  w.EMODE = 0;
  const PassSymbol symbol = settleAnalysisPass(pg.engine, 1);
  EXPECT_EQ(w.PP, 0);
  AnalysisPages(pg.screen, pg.p, pg.engine).page3(1, " f over MUF", symbol);
  const Screen& s = pg.screen;
  EXPECT_EQ(s.at(13, 24).fg, 6);  // " & E layer cutoff"
  EXPECT_EQ(s.rowText(13).substr(61, 11), " 20 MHz    ");
  EXPECT_EQ(s.at(13, 63).fg, 6);
  EXPECT_EQ(s.at(18, 24).fg, 6);  // " & circuit prob."
  EXPECT_EQ(s.rowText(18).substr(61, 4), " 0 %");
  EXPECT_EQ(s.at(23, 44).fg, 6);  // the symbol of a path without probability
  EXPECT_EQ(s.rowText(14).substr(61, 11), " f over MUF");

  Page open;
  open.engine.w.FECO = 0;  // no cut-off value at all
  AnalysisPages(open.screen, open.p, open.engine).page3(1, " 2345 km", settleAnalysisPass(open.engine, 1));
  EXPECT_EQ(open.screen.rowText(13).substr(61), std::string(19, ' '));
  EXPECT_EQ(open.screen.at(13, 24).fg, 1);
  EXPECT_EQ(open.screen.rowText(18).substr(61, 5), " 20 %");
  EXPECT_EQ(open.screen.rowText(12).substr(61, 7), " 2500 k");  // distance per hop, 5000 / 2
}

}  // namespace
}  // namespace orba
