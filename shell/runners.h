// The three runners: which engine steps run, in which order, for which times
// and frequencies. Each hands its results to a sink as soon as they exist;
// the screen displays, hard copy and the command line are all sinks of these.
// Every runner leaves the parameters as it found them.
#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"
#include "settings/params.h"

namespace orba {

// ---------------------------------------------------------------------------
// Single calculation (presentation "C")

// Symbol of a single-calculation pass, from that pass's SN: SR in display
// units (6 dB when PVAR < 51, else 10 dB), DX the character code.
struct PassSymbol {
  int16 SR = 0;
  int16 DX = 32;
};
PassSymbol passSymbol(float SN, int16 PVAR);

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

void runSingle(Params& p, Engine& e, CalcSink& sink);

// ---------------------------------------------------------------------------
// Time-frequency chart (presentations "N" and "S")

struct ChartCell {
  int16 mhz = 0;          // FT, 1..50; the screen column is mhz + 11
  char shade = ' ';       // character that picks the colour (before "*", "-", "|")
  char ch = ' ';          // final character ("|" the optimum marker on a blank cell)
  bool multipath = false;
  bool optimum = false;   // CINT(0.8 * MUF) == FT
};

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

void runChart(Params& p, Engine& e, ChartSink& sink);

// ---------------------------------------------------------------------------
// Band openings (presentation "B")

struct BandEntry {
  int r = 0;             // 1..15
  std::string wanted;    // the REMLIST entry searched for
  bool found = false;    // false: "Incorrect prefix", nothing computed
  std::string prefix;    // the record's prefix and name as stored
  std::string name;
  bool closed = false;
  std::string status;    // "Good", "Fair", "Poor", "Closed" or the probability ("  7%")
  bool multipath = false;  // DX > 140
  int16 LAZ = 0;         // local beam heading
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
void runBandOpenings(Params& p, Engine& e, const std::string& qthPath, BandSink& sink);

}  // namespace orba
