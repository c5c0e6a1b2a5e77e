// The runners: chart cell rules, the LUF and the E layer of a row, the
// single-calculation passes, and that every runner leaves the parameters as
// it found them.
#include "runners/runners.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "locations/qth_file.h"
#include "runners/map_runner.h"
#include "settings/emissions.h"
#include "support/folders.h"
#include "support/sample_params.h"

namespace orba {
namespace {

// Checks the runners from outside: small tables pin the rules for cells, row ends, status and pass
// symbols, and the full runs go through runSingle, runChart and runBandOpenings. Each full run
// builds an Engine on a sample Params and hands the runner a sink. The sink logs what the engine
// holds at each callback, and for the single calculation and the chart its return value decides
// whether the runner goes on. The assertions then compare the log with the rules. Several runs
// also compare the parameters with a copy taken before the Engine was built, so that copy must
// stay ahead of the run.
Params defaults() { return testing::sampleParams(); }

// The fields a runner may touch while it works and must give back.
void expectSameParams(const Params& a, const Params& b) {
  EXPECT_EQ(a.HR, b.HR);
  EXPECT_EQ(a.MN, b.MN);
  EXPECT_EQ(a.LLAT, b.LLAT);
  EXPECT_EQ(a.LLON, b.LLON);
  EXPECT_EQ(a.RLAT, b.RLAT);
  EXPECT_EQ(a.RLON, b.RLON);
  // Band openings works with the bandwidth of the emission, 2500 for SSB against 2800 in the
  // sample, so a missed restore shows up here.
  EXPECT_EQ(a.RBW, b.RBW);
  EXPECT_EQ(a.FR, b.FR);
}

// ---------------------------------------------------------------------------
// Chart cells

struct CellCase {
  // DX is a character code, with 100 added to flag multipath: 153 is '5' (53) plus 100 and 146 is
  // '.' (46) plus 100. The cell must show the character with the 100 taken off again.
  int16 FT, DX, EBLOCK, EMODE;
  float MUF;
  // shade keeps the strength symbol when ch is replaced: '5' just above the MUF gives ch '*' and
  // shade '5'. Under the marker '|' shade is a blank.
  char ch, shade;
  bool multipath, optimum;
  // Only a cell with a signal counts: c goes up by one for it, and e as well when EMODE is set. A
  // blank or E-blocked cell leaves both alone, even when ch ends up as the marker.
  int c, e;  // counter increments
};
// The optimum is 0.8 * MUF rounded to a whole megahertz, so MUF 10 puts it at 8 and MUF 12.4 at
// 10. The marker only fills a blank there; a cell with a symbol keeps it and just sets optimum.
constexpr CellCase kCells[] = {
    {10, '5', 0, 0, 10, '5', '5', false, false, 1, 0},
    {11, '5', 0, 0, 10, '*', '5', false, false, 1, 0},    // above MUF, not above 1.1 * MUF
    {12, '5', 0, 0, 10, '-', '5', false, false, 1, 0},    // above 1.1 * MUF: the later test wins
    {10, '5', 0, 0, 12.4f, '5', '5', false, true, 1, 0},  // CINT(9.92) = 10
    {10, ' ', 0, 0, 12.4f, '|', ' ', false, true, 0, 0},  // blank at the optimum: the marker
    {9, ' ', 0, 0, 12.4f, ' ', ' ', false, false, 0, 0},
    {5, 153, 0, 0, 10, '5', '5', true, false, 1, 0},   // multipath "5"
    {5, 146, 0, 1, 10, '.', '.', true, false, 1, 1},   // multipath ".", E mode counted
    {5, 132, 0, 0, 10, ' ', ' ', false, false, 0, 0},  // blank + 100 is not above 140
    {5, 143, 1, 1, 10, ' ', ' ', true, false, 0, 0},   // E-blocked: blank, still multipath, not counted
    {8, '+', 1, 0, 10, '|', ' ', false, true, 0, 0},   // E-blocked at the optimum becomes the marker
    {11, '+', 0, 1, 10, '*', '+', false, false, 1, 1},
};

TEST(ChartCell, RulesInTheirOrder) {
  for (const auto& k : kCells) {
    // The counters are passed by reference and added to, in the order e then c. Starting them at
    // zero for each case makes the final values equal to the increments.
    int e = 0, c = 0;
    ChartCell cell = chartCell(k.FT, k.DX, k.EBLOCK, k.EMODE, k.MUF, e, c);
    SCOPED_TRACE(::testing::Message() << "FT " << k.FT << " DX " << k.DX << " MUF " << k.MUF);
    EXPECT_EQ(cell.mhz, k.FT);
    EXPECT_EQ(cell.ch, k.ch);
    EXPECT_EQ(cell.shade, k.shade);
    EXPECT_EQ(cell.multipath, k.multipath);
    EXPECT_EQ(cell.optimum, k.optimum);
    EXPECT_EQ(c, k.c);
    EXPECT_EQ(e, k.e);
  }
}

TEST(ChartRow, EndsAboveOnePointTwoMufOrFiftyMegahertz) {
  struct Case {
    float FT, MUF;
    bool ends;
  };
  // A column is dropped when FT is strictly above 1.2 * MUF, so 12 stays for MUF 10. With MUF 60
  // that limit would be 72, and the 50 MHz cap decides instead. With MUF 0.5 the limit is 0.6 and
  // even column 1 is out.
  constexpr Case cases[] = {
      {12, 10, false}, {13, 10, true},  // MUF 10: the last column is 12 MHz
      {4, 4, false},   {5, 4, true},    // 5 > 4.8
      {50, 60, false}, {51, 60, true},  // never past 50 MHz
      {1, 0.5f, true},                  // a row can be empty
  };
  for (auto c : cases) EXPECT_EQ(chartRowEnds(c.FT, c.MUF), c.ends) << c.FT << " " << c.MUF;
}

TEST(ChartRow, LufBelowMufAndELayer) {
  struct Luf {
    int16 LUF;
    float MUF;
    bool shown;
  };
  constexpr Luf lufs[] = {
      {0, 10, false}, {7, 10, true}, {9, 10, true}, {10, 12, true}, {12, 12, false}, {13, 12, false}, {11, 11.5f, true},
  };
  for (auto l : lufs) EXPECT_EQ(lufBelowMuf(l.LUF, l.MUF), l.shown) << l.LUF << " " << l.MUF;

  struct Layer {
    int e, c;
    ELayer layer;
  };
  constexpr Layer layers[] = {{0, 0, ELayer::None}, {1, 1, ELayer::Most}, {2, 3, ELayer::Most},
                              {2, 4, ELayer::Some}, {3, 6, ELayer::Some}, {1, 3, ELayer::None}};
  for (auto m : layers) EXPECT_EQ(eLayer(m.e, m.c), m.layer) << m.e << " of " << m.c;
}

// ---------------------------------------------------------------------------
// Single calculation

TEST(SingleCalculation, PassSymbol) {
  struct Case {
    float SN;
    int16 PVAR;
    int16 SR;
    char symbol;
  };
  constexpr Case cases[] = {
      {20, 0, 3, '3'},   {60, 0, 10, '+'},    {-12, 0, -2, ' '}, {-4, 0, -1, '.'}, {-3, 0, 0, '0'},  // -0.5 to even
      {51, 0, 8, '8'},   {57, 0, 10, '+'},    {54, 0, 9, '9'},   {20, 50, 3, '3'}, {20, 51, 2, '2'},
      {20, 100, 2, '2'}, {-15, 100, -2, ' '},
  };
  for (auto c : cases) {
    PassSymbol s = passSymbol(c.SN, c.PVAR);
    EXPECT_EQ(s.SR, c.SR) << c.SN << " " << c.PVAR;
    EXPECT_EQ(char(s.DX), c.symbol) << c.SN << " " << c.PVAR;
  }
}

// Records what the runner shows at each stage and asks for one more hop.
struct PassLog : CalcSink {
  bool oneMore = true;
  float CMUF = 0, MUF1 = 0;
  float FZ = 0, FF = 0, FA = 0, FC = 0, GA = 0;
  std::vector<int> passes, hops;
  std::vector<float> SN;
  void prepared(Engine& e) override {
    CMUF = e.w.CMUF;
    MUF1 = e.w.MUF1;
    FZ = e.w.FZ;
    FF = e.w.FF;
    FA = e.w.FA;
    FC = e.w.FC;
    GA = e.w.GA;
  }
  bool pass(int PASS, Engine& e) override {
    EXPECT_EQ(e.w.PASS, PASS);
    passes.push_back(PASS);
    hops.push_back(e.w.NN);
    PassSymbol s = settlePass(e, PASS);
    EXPECT_EQ(e.w.SR, s.SR);
    EXPECT_EQ(e.w.DX, s.DX);
    SN.push_back(e.w.SN);
    EXPECT_EQ(e.w.SN, PASS == 1 ? e.w.SN1 : e.w.SN2);
    EXPECT_EQ(e.w.SS, PASS == 1 ? e.w.SS1 : e.w.SS2);
    EXPECT_EQ(e.w.FS, PASS == 1 ? e.w.FS1 : e.w.FS2);
    return oneMore;
  }
};

TEST(SingleCalculation, OneMoreHopThenHopCountAndPassRestored) {
  Params p = defaults();
  p.PMODE = "C";
  const Params before = p;
  Engine e(p);
  e.w.SN2 = -32000;
  PassLog log;
  runSingle(p, e, log);

  EXPECT_EQ(e.w.FT, p.FR);
  EXPECT_FLOAT_EQ(e.w.TD, 14.5f);
  ASSERT_EQ(log.passes, (std::vector<int>{1, 2}));
  EXPECT_EQ(log.hops[1], log.hops[0] + 1);
  EXPECT_NE(e.w.SN2, -32000);
  EXPECT_EQ(e.w.PASS, 1);
  EXPECT_EQ(e.w.NN, log.hops[0]);
  expectSameParams(p, before);

  // Total noise of the preparation: the three sources before any screening,
  // added as powers and taken back to dB; FZ is the natural logarithm of the
  // sum. The bandwidth of 2800 Hz lies 34.4716 dB above the -174 dBm of 1 Hz.
  ASSERT_EQ(p.RBW, 2800);
  const double power = std::pow(10, log.FA / 10) + std::pow(10, log.FC / 10) + std::pow(10, log.GA / 10);
  EXPECT_NEAR(log.FZ, std::log(power), 1e-5);
  EXPECT_NEAR(log.FF, 10 * std::log10(power) - 139.5284, 1e-4);
  // The skip text follows the low-angle MUF the preparation saved.
  EXPECT_EQ(log.CMUF, log.MUF1);
  EXPECT_EQ(e.w.CMUF, e.w.MUF1);
}

TEST(SingleCalculation, NoSecondPassWithChordalHop) {
  Params p = defaults();
  p.PMODE = "C";
  // The log still asks for one more hop, but with this SPMODES the runner must not offer it, so
  // the answer given after pass one has no effect.
  p.SPMODES = "**XC**RE";
  Engine e(p);
  PassLog log;
  runSingle(p, e, log);
  EXPECT_EQ(log.passes, std::vector<int>{1});
  EXPECT_EQ(e.w.PASS, 1);
  EXPECT_EQ(e.w.NN, log.hops[0]);
}

TEST(SingleCalculation, DeclinedHopEndsAfterThePassOne) {
  Params p = defaults();
  p.PMODE = "C";
  Engine e(p);
  PassLog log;
  log.oneMore = false;
  runSingle(p, e, log);
  EXPECT_EQ(log.passes, std::vector<int>{1});
}

// ---------------------------------------------------------------------------
// Chart

struct RowLog : ChartSink {
  int stopAfter = 23;
  bool ready = false;
  std::vector<ChartRow> rows;
  std::vector<int16> hours;  // HR the steps saw for each row
  // The path has to be worked out before the first row, which is why DIST is already set and no
  // row has been logged.
  void pathReady(Engine& e) override {
    ready = e.w.DIST > 0;
    EXPECT_TRUE(rows.empty());
  }
  bool row(const ChartRow& r, Engine& e) override {
    rows.push_back(r);
    hours.push_back(e.w.HR);
    EXPECT_EQ(e.w.MN, 0);
    EXPECT_EQ(e.w.TD, float(r.hour));
    // Returning false ends the scan after the current row. With stopAfter 23 the last hour ends it
    // anyway, and with 11 the rows are hours 0 to 11, twelve in all.
    return r.hour < stopAfter;
  }
};

TEST(ChartScan, TwentyFourRowsFollowTheStopAndLufRules) {
  Params p = defaults();
  const Params before = p;
  Engine e(p);
  RowLog log;
  runChart(p, e, log);
  EXPECT_TRUE(log.ready);
  ASSERT_EQ(log.rows.size(), 24u);
  int open = 0;
  for (int h = 0; h < 24; ++h) {
    const ChartRow& r = log.rows[h];
    SCOPED_TRACE(::testing::Message() << "hour " << h << " MUF " << r.MUF);
    EXPECT_EQ(r.hour, h);
    EXPECT_EQ(log.hours[h], h);
    int last = 0;
    while (last < 50 && !chartRowEnds(float(last + 1), r.MUF)) ++last;
    ASSERT_EQ(int(r.cells.size()), last);
    int16 luf = 0;
    for (int k = 0; k < last; ++k) {
      EXPECT_EQ(r.cells[k].mhz, k + 1);
      if (luf == 0 && r.cells[k].ch != ' ' && r.cells[k].ch != '|') luf = int16(k + 1);
    }
    EXPECT_EQ(r.LUF, luf);
    int shown = 0;
    for (const ChartCell& c : r.cells) shown += c.shade != ' ' ? 1 : 0;
    EXPECT_EQ(r.shownCells, shown);
    EXPECT_LE(r.eModeCells, r.shownCells);
    if (r.LUF != 0) ++open;
  }
  EXPECT_GT(open, 0);  // London from Colorado in June is open at some hours
  EXPECT_EQ(e.w.HR, p.HR);
  EXPECT_EQ(e.w.MN, p.MN);
  EXPECT_EQ(e.w.PASS, 1);
  expectSameParams(p, before);
}

TEST(ChartScan, EndedAtTheHalfStillRestoresTheTime) {
  Params p = defaults();
  Engine e(p);
  RowLog log;
  log.stopAfter = 11;
  runChart(p, e, log);
  EXPECT_EQ(log.rows.size(), 12u);
  // The scan has moved the time to 11:00 by then. An early stop must still return to the sample's
  // 14:30.
  EXPECT_EQ(e.w.HR, 14);
  EXPECT_EQ(e.w.MN, 30);
}

// ---------------------------------------------------------------------------
// Band openings

struct EntryLog : BandSink {
  int16 startRBW = 0, endRBW = 0;
  std::vector<BandEntry> entries;
  std::vector<float> RLAT, RLON;
  void started(const Params& p) override { startRBW = p.RBW; }
  void entry(const BandEntry& b, Engine& e) override {
    entries.push_back(b);
    // The remote position is read inside the callback, because the runner sets it for each entry
    // and restores the caller's values by the end.
    RLAT.push_back(e.params().RLAT);
    RLON.push_back(e.params().RLON);
  }
  void finished(const Params& p) override { endRBW = p.RBW; }
};

// Closed, or open with a level, above the MUF as its probability: never both.
bool statusWellFormed(const BandEntry& b, float FT) {
  const BandStatus& s = b.status;
  if (s.closed) return s.level == 0 && !s.aboveMuf;
  return s.level >= 1 && s.level <= 3 && s.aboveMuf == (FT > b.MUF) && s.PP >= 0 && s.PP <= 100;
}

TEST(BandOpenings, DefaultListResolvesAndBandwidthComesBack) {
  Params p = defaults();
  p.PMODE = "B";
  const Params before = p;
  Engine e(p);
  EntryLog log;
  runBandOpenings(p, e, std::string(ORBA_BINARY_DIR) + "/ORBA.QTH", *bandOpeningsEmission("SS"), log);
  EXPECT_EQ(log.startRBW, 2500);
  EXPECT_EQ(log.endRBW, 2800);
  ASSERT_EQ(log.entries.size(), 15u);
  for (int r = 1; r <= 15; ++r) {
    const BandEntry& b = log.entries[r - 1];
    EXPECT_EQ(b.r, r);
    EXPECT_TRUE(b.found) << b.wanted;
    EXPECT_EQ(prefixKey(b.prefix), b.wanted);
    EXPECT_TRUE(statusWellFormed(b, p.FR)) << b.wanted;
  }
  expectSameParams(p, before);
}

TEST(BandOpenings, UnknownPrefixAndSameLatitudeAsTheLocalSite) {
  auto dir = testing::freshFolder(false);
  const std::string qth = (dir / "ORBA.QTH").string();
  std::ofstream(qth).close();
  ASSERT_TRUE(qthWrite(qth, 1, QthRecord{"TST ", 40, 50, "Same latitude"}));
  ASSERT_TRUE(qthWrite(qth, 2, QthRecord{"POL ", 90, 100, "Pole, same longitude"}));
  ASSERT_TRUE(qthWrite(qth, 3, endMarker()));

  Params p = defaults();  // local site 40 N 100 W
  p.PMODE = "B";
  for (int r = 1; r <= 15; ++r) p.REMLIST[r] = "ZZ";
  p.REMLIST[2] = "TST";
  p.REMLIST[3] = "POL";
  const Params before = p;
  Engine e(p);
  EntryLog log;
  runBandOpenings(p, e, qth, *bandOpeningsEmission("CW"), log);
  ASSERT_EQ(log.entries.size(), 15u);
  EXPECT_FALSE(log.entries[0].found);
  EXPECT_EQ(log.entries[0].wanted, "ZZ");
  EXPECT_TRUE(log.entries[1].found);
  EXPECT_FLOAT_EQ(log.RLAT[1], 40.1f);
  EXPECT_FLOAT_EQ(log.RLON[1], 50);
  EXPECT_TRUE(log.entries[2].found);
  EXPECT_FLOAT_EQ(log.RLAT[2], 89.9f);
  EXPECT_FLOAT_EQ(log.RLON[2], 100.1f);
  EXPECT_FALSE(log.entries[14].found);
  EXPECT_EQ(log.startRBW, 250);
  expectSameParams(p, before);
}

TEST(BandOpenings, PolarRecordMovedOntoTheLocalLatitudeGaveAPathThatWasNotANumber) {
  auto dir = testing::freshFolder(false);
  const std::string qth = (dir / "ORBA.QTH").string();
  std::ofstream(qth).close();
  ASSERT_TRUE(qthWrite(qth, 1, QthRecord{"CE9 ", -90, 0, "South Pole"}));
  ASSERT_TRUE(qthWrite(qth, 2, endMarker()));

  Params p = defaults();
  p.LLAT = -89.9f;  // the step down from -90 lands on the local latitude
  p.PMODE = "B";
  for (int r = 1; r <= 15; ++r) p.REMLIST[r] = "CE9";
  Engine e(p);
  EntryLog log;
  runBandOpenings(p, e, qth, *bandOpeningsEmission("CW"), log);
  ASSERT_EQ(log.entries.size(), 15u);
  EXPECT_FLOAT_EQ(log.RLAT[0], -89.8f);
  EXPECT_TRUE(std::isfinite(e.w.DIST));
  EXPECT_TRUE(std::isfinite(e.w.MUF));
  EXPECT_TRUE(std::isfinite(e.w.LP));
}

TEST(BandOpenings, DamagedRecordWasTakenIntoThePathAndShownClosed) {
  const std::string qth = testing::damagedLocationFile();
  Params p = defaults();
  p.PMODE = "B";
  for (int r = 1; r <= 15; ++r) p.REMLIST[r] = r == 1 ? "W1" : "G";
  Engine e(p);
  EntryLog log;
  runBandOpenings(p, e, qth, *bandOpeningsEmission("CW"), log);
  ASSERT_EQ(log.entries.size(), 15u);
  EXPECT_FALSE(log.entries[0].found);  // "Incorrect prefix", nothing computed
  EXPECT_TRUE(log.entries[1].found);
  EXPECT_TRUE(std::isfinite(e.w.DIST));
}

// A remote-list entry "...." was placed at the end marker's 0, 0 and rated.
TEST(BandOpenings, SpecialRecordNamedInTheRemoteListWasComputedAsAPlace) {
  auto dir = testing::freshFolder(false);
  const std::string qth = (dir / "ORBA.QTH").string();
  std::ofstream(qth).close();
  ASSERT_TRUE(qthWrite(qth, 1, QthRecord{"G   ", 51.5f, 0.1f, "England"}));
  ASSERT_TRUE(qthWrite(qth, 2, deletedRecord()));
  ASSERT_TRUE(qthWrite(qth, 3, endMarker()));

  Params p = defaults();
  p.PMODE = "B";
  for (int r = 1; r <= 15; ++r) p.REMLIST[r] = "G";
  p.REMLIST[1] = "....";
  p.REMLIST[2] = "????";
  Engine e(p);
  EntryLog log;
  runBandOpenings(p, e, qth, *bandOpeningsEmission("SS"), log);
  ASSERT_EQ(log.entries.size(), 15u);
  EXPECT_FALSE(log.entries[0].found);  // "Incorrect prefix"
  EXPECT_FALSE(log.entries[1].found);
  EXPECT_TRUE(log.entries[2].found);
}

// ---------------------------------------------------------------------------
// The map's steps

// The S-unit and 10 dB steps of a map value, worked from the S-meter scale
// (S9 at -73 dBm, 6 dB an S-unit: S1 -121, S3 -109, S5 -97, S7 -85 dBm, S9+20
// -53 dBm), the SNR in S-units of 6 dB, and tens of dB over 0 dB (SNR) or
// over -127 dBm (signal); each step as the legends name it.
TEST(MapSteps, SUnitsAndTensOfDecibels) {
  struct Case {
    float value;
    int snrS, snrDb, signalS, signalDb;
  };
  constexpr Case cases[] = {
      {-130, 0, 0, 0, 0},     // below S1 and below -127 dBm; a negative SNR
      {-121.1f, 0, 0, 0, 1},  // just below S1; 5.9 dB over -127: the first ten
      {-121, 0, 0, 1, 1},     // S1: the step S1-3
      {-117.1f, 0, 0, 1, 1},  // 9.9 dB over -127: the first ten
      {-117, 0, 0, 1, 2},     // 10 dB over: the second ten
      {-109, 0, 0, 2, 2},     // S3
      {-97.5f, 0, 0, 2, 3},   // S4.9
      {-77.1f, 0, 0, 4, 5},   // S8.3; 49.9 dB over
      {-77, 0, 0, 4, 6},      // 50 dB over: the top ten
      {-73.1f, 0, 0, 4, 6},   // just below S9
      {-73, 0, 0, 5, 6},      // S9
      {-53.5f, 0, 0, 5, 6},   // S9+19.5
      {-53, 0, 0, 6, 6},      // S9+20
      {-3.5f, 0, 0, 6, 6},    // SNR S-0.58: below S0
      {-0.1f, 1, 0, 6, 6},    // S-0.02 rounds to S0; in dB below the first ten
      {0, 1, 1, 6, 6},        // S0; 0 dB: the first ten
      {8, 1, 1, 6, 6},        // S1.3
      {9.9f, 2, 1, 6, 6},     // S1.65 rounds to S2, in dB still the first ten
      {10, 2, 2, 6, 6},       // S1.67
      {30, 3, 4, 6, 6},       // S5
      {40, 4, 5, 6, 6},       // S6.7 rounds to S7
      {56, 5, 6, 6, 6},       // S9.3
      {60, 6, 6, 6, 6},       // S10: S9+
  };
  for (const Case& c : cases) {
    EXPECT_EQ(snrStep(c.value, false), c.snrS) << c.value;
    EXPECT_EQ(snrStep(c.value, true), c.snrDb) << c.value;
    EXPECT_EQ(signalStep(c.value, false), c.signalS) << c.value;
    EXPECT_EQ(signalStep(c.value, true), c.signalDb) << c.value;
  }
}

}  // namespace
}  // namespace orba
