// The three runners: which engine steps run, in which order, for which times
// and frequencies. Each hands its results to a sink as soon as they exist;
// the screen displays, hard copy and the command line are all sinks of these.
// Every runner leaves the parameters as it found them.
#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"
#include "rating/band_rating.h"
#include "rating/symbol.h"
#include "settings/params.h"

namespace orba {

// ---------------------------------------------------------------------------
// Single calculation (presentation "C")

// Symbol of a single-calculation pass (passSymbol in rating/symbol.h).
using PassSymbol = PointSymbol;

class CalcSink {
 public:
  virtual ~CalcSink() = default;
  // After the preparation (path set-up to skip step): CMUF and SKIPKM set.
  virtual void prepared(Engine& e) { (void)e; }
  // After the path evaluation of pass 1 (low angle) or 2 (one hop more).
  // Returns true to ask for one more hop; only consulted after pass 1 when
  // SPMODES holds no "XC".
  virtual bool pass(int PASS, Engine& e) = 0;
};

// Sets SN, SS and FS to the values of the pass just evaluated (SN1.. or SN2..)
// and returns its symbol; the analysis display's last page and the command
// line call this.
PassSymbol settlePass(Engine& e, int PASS);

// e must be an Engine of this same p. PASS ends at 1, NN at the low-angle count.
void runSingle(Params& p, Engine& e, CalcSink& sink);

// ---------------------------------------------------------------------------
// Time-frequency chart (presentations "N" and "S")

struct ChartCell {
  int16 mhz = 0;     // FT, 1..50; the screen column is mhz + 11
  char shade = ' ';  // character that picks the colour (before "*", "-", "|")
  char ch = ' ';     // final character ("|" the optimum marker on a blank cell)
  bool multipath = false;
  // CINT(0.8 * MUF) == FT, on blank cells too: a blank cell there has ch "|"
  // (shade stays blank), a non-blank one keeps its character.
  bool optimum = false;
  float SN = 0;  // the point's signal-to-noise ratio, dB
  float SS = 0;  // and its signal, dBm
};

// The cell rules of one chart point, in their order, from the two-path step's
// DX and the E step's EBLOCK, EMODE and MUF. e and c are the row's counters of
// E-mode cells and of non-blank cells, raised as the rules say.
ChartCell chartCell(int16 FT, int16 DX, int16 EBLOCK, int16 EMODE, float MUF, int& e, int& c);

// A row ends, without a cell for FT, above 1.2 * MUF or above 50 MHz.
bool chartRowEnds(float FT, float MUF);

// Whether a row's LUF counts: one was found (LUF not 0) and it lies below the
// MUF. The chart shows no other, and the map paints no other.
bool lufBelowMuf(int16 LUF, float MUF);

// How much of a row the E layer carried, from its counts of E-mode cells e
// and non-blank cells c: most when more than half the non-blank cells were
// made in E mode, else some when more than one was, else none.
enum class ELayer { None, Some, Most };
ELayer eLayer(int e, int c);

struct ChartRow {
  int16 hour = 0;
  std::vector<ChartCell> cells;  // one per frequency evaluated, from 1 MHz up
  int16 LUF = 0;                 // the lowest frequency with a non-blank cell, 0 when none
  int eModeCells = 0;            // non-blank cells made in E mode
  int shownCells = 0;            // non-blank cells
  float MUF = 0;                 // left by the last frequency of the row
};

class ChartSink {
 public:
  virtual ~ChartSink() = default;
  // After the one path set-up, before the first hour (header values ready).
  virtual void pathReady(Engine& e) { (void)e; }
  // One finished row; returns false to end the scan after this row.
  virtual bool row(const ChartRow& r, Engine& e) = 0;
};

// One hour of the chart on the path e has set up: the solar and F2 steps at
// the hour (minute 0), then each frequency from 1 MHz up to the row's end.
// The map's LUF is the LUF of this row.
ChartRow chartHour(Engine& e, int16 hour);

// e must be an Engine of this same p. The hour and minute the steps read
// (e.w.HR, e.w.MN) step through the day and end as p.HR and p.MN.
void runChart(Params& p, Engine& e, ChartSink& sink);

// ---------------------------------------------------------------------------
// Band openings (presentation "B")

struct BandEntry {
  int r = 0;           // 1..15
  std::string wanted;  // the REMLIST entry searched for
  bool found = false;  // false: an incorrect prefix, nothing computed
  std::string prefix;  // the record's prefix and name as stored
  std::string name;
  BandStatus status;       // closed, above the MUF, the level and PP
  bool multipath = false;  // DX above kMultipathShown
  int16 LAZ = 0;           // local beam heading
  float SN = 0, SS = 0, MUF = 0;
};

class BandSink {
 public:
  virtual ~BandSink() = default;
  // After the emission's bandwidth is set (RBW as the header shows it).
  virtual void started(const Params& p) { (void)p; }
  virtual void entry(const BandEntry& b, Engine& e) = 0;
  // After coordinates and bandwidth are restored.
  virtual void finished(const Params& p) { (void)p; }
};

// qthPath: the location file searched for each entry; em: the emission that
// rates every entry, in its bandwidth.
// The engine must read this same p (Engine(p)): the runner moves the remote
// site through it.
void runBandOpenings(Params& p, Engine& e, const std::string& qthPath, const EmissionRow& em, BandSink& sink);

}  // namespace orba
