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
  // After the preparation (path set-up to skip step); skipText is
  // " f over MUF" or the skip distance with its leading blank and " km".
  virtual void prepared(Engine& e, const std::string& skipText) { (void)e, (void)skipText; }
  // After the path evaluation of pass 1 (low angle) or 2 (one hop more).
  // Returns true to ask for one more hop; only consulted after pass 1 when
  // SPMODES holds no "XC".
  virtual bool pass(int PASS, Engine& e) = 0;
};

// Sets SN, SS and FS to the values of the pass just evaluated (SN1.. or SN2..)
// and returns its symbol; the analysis display's last page and the command
// line call this.
PassSymbol settlePass(Engine& e, int PASS);

// The skip text: " f over MUF" above CMUF, else the skip distance and " km".
std::string skipText(float FT, float CMUF, int16 SKIPKM);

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

// " " when no LUF was found or it is not below the MUF, else its text form
// with one more blank in front for a one-digit LUF (" 7" becomes "  7").
std::string lufText(int16 LUF, float MUF);

// "E" when more than half the non-blank cells were made in E mode, else "e"
// when more than one was, else "".
std::string eModeMark(int e, int c);

struct ChartRow {
  int16 hour = 0;
  std::vector<ChartCell> cells;  // one per frequency evaluated, from 1 MHz up
  int16 LUF = 0;
  std::string lufText;  // " " when none, else the LUF with its blanks
  std::string emark;    // "E", "e" or ""
  float MUF = 0;        // left by the last frequency of the row
};

class ChartSink {
 public:
  virtual ~ChartSink() = default;
  // After the one path set-up, before the first hour (header values ready).
  virtual void pathReady(Engine& e) { (void)e; }
  // One finished row; returns false to end the scan after this row.
  virtual bool row(const ChartRow& r, Engine& e) = 0;
};

// Foreground colour of a chart cell on the screen and in the chart picture,
// chosen from its level before the marks above the MUF replace it.
int chartShadeColour(const Params& p, char shade);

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
  bool found = false;  // false: "Incorrect prefix", nothing computed
  std::string prefix;  // the record's prefix and name as stored
  std::string name;
  bool closed = false;
  std::string status;      // "Good", "Fair", "Poor", "Closed" or the probability ("  7%")
  bool multipath = false;  // DX above kMultipathShown
  int16 LAZ = 0;           // local beam heading
  // The rest of the rating, for the machine-readable output.
  bool aboveMuf = false;  // FT above the path MUF: the status is the probability
  int level = 0;          // 3 Good, 2 Fair, 1 Poor by SN alone (0 when closed)
  int16 PP = 0;           // circuit probability, per cent
  float SN = 0, SS = 0, MUF = 0;
};

class BandSink {
 public:
  virtual ~BandSink() = default;
  // After the emission settings (RBW as the header shows it).
  virtual void started(const Params& p) { (void)p; }
  virtual void entry(const BandEntry& b, Engine& e) = 0;
  // After coordinates and bandwidth are restored.
  virtual void finished(const Params& p) { (void)p; }
};

// qthPath: the location file searched for each entry.
// The engine must read this same p (Engine(p)): the runner moves the remote
// site through it.
void runBandOpenings(Params& p, Engine& e, const std::string& qthPath, BandSink& sink);

}  // namespace orba
