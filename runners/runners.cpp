// The single-calculation, chart and band-openings runners.
#include "runners/runners.h"

#include <cmath>
#include <cstdlib>

#include "locations/qth_file.h"

namespace orba {

namespace {
// The steps read the hour and minute from the working values; every runner
// starts them from the prediction's time, on the low-angle path.
void startTime(const Params& p, Engine& e) { startRating(p, e, e.w.FT); }
}  // namespace

// ---------------------------------------------------------------------------
// Single calculation

PassSymbol settlePass(Engine& e, int PASS) {
  Work& w = e.w;
  // Any PASS other than 2 settles on the low-angle values.
  if (PASS == 2) {
    w.SN = w.SN2;
    w.SS = w.SS2;
    w.FS = w.FS2;
  } else {
    w.SN = w.SN1;
    w.SS = w.SS1;
    w.FS = w.FS1;
  }
  // The symbol is taken from the SN just settled, so this must follow the copy above; SR and DX
  // then describe the same pass as SN, SS and FS.
  PassSymbol s = passSymbol(w.SN, e.params().PVAR);
  w.SR = s.SR;
  w.DX = s.DX;
  return s;
}

void runSingle(Params& p, Engine& e, CalcSink& sink) {
  Work& w = e.w;
  w.FT = p.FR;
  startTime(p, e);
  e.pathSetup();
  e.solarStep();
  e.f2MufStep();
  e.eStep();
  e.noiseStep();
  e.combineNoise();  // total noise before the galactic screening of a path
  w.CMUF = w.MUF1;
  w.CFOF2 = w.FOF[1];
  e.skipStep(SkipFrom::LowAngleMuf);
  sink.prepared(e);

  const int16 lowHops = w.NN;
  w.PASS = 1;
  e.lowAnglePath();
  bool more = sink.pass(1, e);
  if (more && !e.chordalHop()) {
    w.PASS = 2;
    w.NN = int16(w.NN + 1);
    e.highAnglePath();
    sink.pass(2, e);
  }
  w.PASS = 1;
  w.NN = lowHops;
}

// ---------------------------------------------------------------------------
// Chart

// The limits are formed in single precision, as the values are held: with
// MUF 10, 1.1 * MUF is 11 and the 11 MHz cell is "*", not "-".
bool chartRowEnds(float FT, float MUF) { return FT > 1.2f * MUF || FT > 50; }

// DX carries the symbol's character code, raised by kMultipathMark for a multipath point, so the
// flag is read before the offset is taken off. A blocked E layer (EBLOCK 1) blanks the character
// but leaves the multipath flag standing.
ChartCell chartCell(int16 FT, int16 DX, int16 EBLOCK, int16 EMODE, float MUF, int& e, int& c) {
  ChartCell cell;
  cell.mhz = FT;
  cell.multipath = DX > kMultipathShown;
  if (DX > kMultipathMark) DX = int16(DX - kMultipathMark);
  char ch = char(DX);
  if (EBLOCK == 1) ch = ' ';
  cell.shade = ch;
  // With MUF 14, 0.8 * MUF is 11.2 and the 11 MHz cell is the optimum.
  cell.optimum = CINT(0.8f * MUF) == FT;
  if (ch != ' ') {
    // Counted before the marks replace the character, so cells above the MUF count towards the
    // row's E-mode mark too.
    ++c;
    if (EMODE == 1) ++e;
    if (FT > MUF) ch = '*';
    // Must come after the "*" test, which is also true here: with MUF 20, 21 MHz stays "*" and 23
    // MHz becomes "-".
    if (FT > 1.1f * MUF) ch = '-';
  } else if (cell.optimum) {
    ch = '|';
  }
  cell.ch = ch;
  return cell;
}

bool lufBelowMuf(int16 LUF, float MUF) { return LUF != 0 && LUF < MUF; }

ELayer eLayer(int e, int c) {
  if (2 * e > c) return ELayer::Most;
  if (e > 1) return ELayer::Some;
  return ELayer::None;
}

ChartRow chartHour(Engine& e, int16 hour) {
  Work& w = e.w;
  w.MN = 0;
  w.HR = hour;
  w.TD = hour;
  e.solarStep();
  e.f2MufStep();
  ChartRow row;
  row.hour = hour;
  for (int16 FT = 1; FT <= 55; ++FT) {
    w.FT = FT;
    e.eStep();
    e.skipStep(SkipFrom::PathMuf);
    e.twoPathStep(chartSymbol);
    if (chartRowEnds(w.FT, w.MUF)) break;
    ChartCell cell = chartCell(FT, w.DX, w.EBLOCK, w.EMODE, w.MUF, row.eModeCells, row.shownCells);
    cell.SN = w.SN;
    cell.SS = w.SS;
    if (row.LUF == 0 && cell.ch != ' ' && cell.ch != '|') row.LUF = FT;
    row.cells.push_back(cell);
  }
  row.MUF = w.MUF;
  return row;
}

void runChart(Params& p, Engine& e, ChartSink& sink) {
  Work& w = e.w;
  startTime(p, e);
  e.pathSetup();
  sink.pathReady(e);

  for (int16 hour = 0; hour <= 23; ++hour)
    if (!sink.row(chartHour(e, hour), e)) break;
  // chartHour overwrote both; they are put back even when the sink ended the scan early.
  w.HR = p.HR;
  w.MN = p.MN;
}

// ---------------------------------------------------------------------------
// Band openings

void runBandOpenings(Params& p, Engine& e, const std::string& qthPath, const EmissionRow& em, BandSink& sink) {
  const float RLAT = p.RLAT, RLON = p.RLON, LLAT = p.LLAT, LLON = p.LLON;
  const int16 RBW = p.RBW;

  p.RBW = em.RBW;
  sink.started(p);

  startRating(p, e, p.FR);
  for (int r = 1; r <= 15; ++r) {
    BandEntry b;
    b.r = r;
    b.wanted = p.REMLIST[r];
    QthSearch found = qthLocate(qthPath, b.wanted);
    // A damaged record is no place: reported like a prefix the file lacks.
    if (!found.result || !found.matched || !placeOnEarth(found.record)) {
      sink.entry(b, e);
      continue;
    }
    b.found = true;
    b.prefix = found.record.prefix;
    b.name = found.record.name;
    const SiteRating rated = rateSite(p, e, found.record.lat, found.record.lon, em);
    b.status = rated.status;
    b.multipath = rated.multipath;
    b.LAZ = rated.LAZ;
    b.SN = rated.SN;
    b.SS = rated.SS;
    b.MUF = rated.MUF;
    sink.entry(b, e);
  }

  p.RLAT = RLAT;
  p.RLON = RLON;
  p.LLAT = LLAT;
  p.LLON = LLON;
  p.RBW = RBW;
  sink.finished(p);
}

}  // namespace orba
