// The single-calculation analysis display: three pages per pass.
#include "tui/analysis_display.h"

#include <algorithm>
#include <cmath>

#include "engine/constants.h"
#include "report/result_text.h"
#include "runners/runners.h"
#include "settings/colours.h"
#include "text/number_format.h"
#include "tui/header.h"
#include "tui/program.h"

namespace orba {

namespace {

const char* const kNoiseNames[] = {"Atmospheric ", "Man-made ", "Galactic "};

void waitForSpace(Screen& s) {
  while (s.key() != ' ') {}
}

void prompt(Screen& s, const Params& p, const std::string& text) {
  s.locate(25, 1);
  s.color(p.CLR[Role::BarText], p.CLR[Role::Bar]);
  s.print(text);
  s.color(p.CLR[Role::Label], p.CLR[Role::Page]);
}

void continuePrompt(Screen& s, const Params& p) {
  prompt(s, p, std::string(18, ' ') + "Press SPACE to continue" + ", use PrtScr to PRINT." + std::string(17, ' '));
}

}  // namespace

SignalBars signalBars(float SS, float FF) {
  double d = double(SS) - FF;
  if (SS > FF) return {70, std::max<int>(CINT(70 - std::fabs(d)), 5)};
  return {std::max<int>(CINT(70 - std::fabs(d)), 2), 70};
}

NoiseFill noiseFill(int16 PP) {
  auto entry = [](Role r) { return Colour(slotOf(r)); };
  if (PP > 25) return {' ', entry(Role::LikelyPathFill)};
  if (PP < 1) return {219, entry(Role::NoPathFill)};
  if (PP < 3) return {219, entry(Role::DoubtfulPathFill)};
  if (PP < 9) return {177, entry(Role::DoubtfulPathFill)};
  return {176, entry(Role::DoubtfulPathFill)};
}

NoiseOrder noiseOrder(float FC, float FA, float GA) {
  int largest = 0;
  if (FC >= GA && FC >= FA) largest = 0;
  if (FA >= GA && FA >= FC) largest = 1;
  if (GA >= FC && GA >= FA) largest = 2;
  switch (largest) {
    case 0: return FA >= GA ? NoiseOrder{0, 1, 2} : NoiseOrder{0, 2, 1};
    case 1: return FC >= GA ? NoiseOrder{1, 0, 2} : NoiseOrder{1, 2, 0};
    default: return FC >= FA ? NoiseOrder{2, 0, 1} : NoiseOrder{2, 1, 0};
  }
}

// Page 1: the sites, the control points of both paths and the noise.
void AnalysisPages::page1() {
  showHeader(s, p);
  s.newline();
  pathTable();
  frequencyRow();
  dateAndHopRows();
  noiseRows();
}

// A site's row of the path table: name, geographic and magnetic latitude,
// longitude and beam heading.
void AnalysisPages::siteRow(const char* label, const std::string& name, double lat, double gml, double lon, double az) {
  const auto& C = p.CLR;
  s.tab(9);
  s.print(label);
  s.tab(29 - int(name.size()) / 2);
  s.color(C[Role::Highlight]);
  s.print(name);
  s.color(C[Role::Label]);
  s.tab(44);
  s.print(degText(lat));
  s.tab(52);
  s.print(degText(gml));
  s.tab(61);
  s.print(degText(lon));
  s.tab(69);
  s.print(degText(az));
  s.newline();
}

// The latitudes and longitude of path point k.
void AnalysisPages::pointColumns(int k) {
  const Work& w = e.w;
  s.tab(44);
  s.print(degText(w.PTLATD[k]));
  s.tab(52);
  s.print(degText(w.PTGMLD[k]));
  s.tab(61);
  s.print(degText(w.PTLOND[k]));
}

// A control point's row: its place and the elevation of its ray.
void AnalysisPages::controlRow(const char* label, const char* text, int k, float elevation) {
  const auto& C = p.CLR;
  s.tab(9);
  s.print(label);
  s.tab(16);
  s.print(text);
  pointColumns(k);
  s.tab(69);
  s.color(C[Role::Elevation]);
  s.print(radDegText(elevation));
  s.color(C[Role::Label]);
  s.newline();
}

// The path table: its heading, the remote site, the control points and the
// mid point with the layer it reflects from, the local site.
void AnalysisPages::pathTable() {
  const auto& C = p.CLR;
  const Work& w = e.w;
  s.tab(8);
  s.color(C[Role::Highlight], C[Role::Heading]);
  s.print(" Site");
  s.tab(25);
  s.print("Name");
  s.tab(47);
  s.print("Latitude   Longitude   Az");
  s.color(C[Role::ElevationHeading]);
  s.tab(73);
  s.print("El ");
  s.color(C[Role::Label], C[Role::Page]);
  s.newline();
  s.tab(44);
  s.print("(Geog.) (Mag.)");
  s.newline();

  siteRow("Remote", p.RNAME, p.RLAT, w.RGML, p.RLON, w.RAZ);
  controlRow("CP1", "Control Pt #1,  Low Angle", 1, w.AE1);
  controlRow("CP3", "Control Pt #1, High Angle", 3, w.AE2);
  s.tab(18);
  s.print("..... Mid Point .....");
  pointColumns(5);
  s.tab(70);
  s.color(s.fg(), C[Role::Elevation]);
  s.print("  ");
  if (w.EMODE == 1) {
    s.color(C[Role::BarText]);
    s.print("E  ");
  } else {
    s.color(C[Role::Highlight]);
    s.print("F  ");
  }
  s.color(C[Role::Label], C[Role::Page]);
  s.newline();
  controlRow("CP4", "Control Pt #2, High Angle", 4, w.AE2);
  controlRow("CP2", "Control Pt #2,  Low Angle", 2, w.AE1);
  siteRow("Local", p.LNAME, p.LLAT, w.LGML, p.LLON, w.LAZ);
  s.newline();
}

// The date and solar indices, then the hops of both paths (or the chordal
// hop's note).
void AnalysisPages::dateAndHopRows() {
  const auto& C = p.CLR;
  const Work& w = e.w;
  s.color(C[Role::Caption]);
  s.tab(9);
  s.print("Date");
  s.tab(19);
  s.color(C[Role::Label]);
  s.print(p.DATETEXT);
  s.color(C[Role::Caption]);
  s.tab(34);
  s.print("10 cm Flux, SSN & A Index");
  s.color(C[Role::Label]);
  s.tab(60);
  s.number(p.FLUX);
  s.tab(66);
  s.number(FNSSN(p.FLUX));
  s.tab(72);
  s.number(p.AINDEX);
  s.newline();
  if (e.chordalHop()) {
    s.tab(24);
    s.color(C[Role::Special], C[Role::Contrast]);
    s.print(" Chordal hop path is being estimated. ");
    s.color(C[Role::Label], C[Role::Page]);
  } else {
    s.color(C[Role::Caption]);
    s.tab(9);
    s.print("Number of hops,  low angle path - ");
    s.color(C[Role::Label]);
    s.number(w.NN);
    s.color(C[Role::Caption]);
    s.tab(54);
    s.print("high angle path - ");
    s.color(C[Role::Label]);
    s.number(w.NN + 1);
  }
  s.color(C[Role::Label]);
  s.newline();
  s.newline();
}

// The noise: atmospheric and galactic, man-made, the total at 1 Hz and in the bandwidth.
void AnalysisPages::noiseRows() {
  const Work& w = e.w;
  s.tab(9);
  s.print("Noise, atmospheric & galactic ");
  s.tab(43);
  s.number(r3(w.FC));
  s.tab(51);
  s.print("dBkTo");
  s.tab(62);
  s.number(r3(w.GA));
  s.print("dBkTo");
  s.newline();
  s.tab(9);
  s.print("Manmade noise ");
  s.tab(43);
  s.number(r3(w.FA));
  s.tab(51);
  s.print("dBkTo");
  s.tab(62);
  s.print(" (" + p.siteNoise() + ")");
  s.newline();
  s.tab(9);
  s.print("Total noise power at 1Hz & BW ");
  s.tab(43);
  s.number(r3(10 * double(w.FZ) / LN10));
  s.tab(51);
  s.print("dBkTob");
  s.tab(62);
  s.number(r3(w.FF));
  s.print("dBm");
  s.newline();
}

// Frequency, time and distance: label colour CLR(0), values CLR(1).
void AnalysisPages::frequencyRow() {
  const auto& C = p.CLR;
  s.color(C[Role::Caption]);
  s.tab(9);
  s.print("Frequency");
  s.tab(19);
  s.color(C[Role::Label]);
  s.number(e.w.FT);
  s.color(C[Role::Caption]);
  s.print("MHz");
  s.tab(34);
  s.print("Time");
  s.tab(40);
  s.color(C[Role::Label]);
  s.print(p.TIMETEXT);
  s.color(C[Role::Caption]);
  s.print(" GMT");
  s.tab(55);
  s.print("Distance ");
  s.color(C[Role::Label]);
  s.number(std::floor(e.w.DIST));
  s.color(C[Role::Caption]);
  s.print(" km");
  s.newline();
}

// The pass's elevation and mode, as pages 2 and 3 head them.
void AnalysisPages::elevationHeading(int PASS) { s.print(radDegText(PASS == 1 ? e.w.AE1 : e.w.AE2)); }

// The losses bar's parts, in the order of its losses.
constexpr Role kLosses[5] = {Role::DistanceLoss, Role::AbsorptionLoss, Role::ReflectionLoss, Role::OverMufLoss,
                             Role::AuroralLoss};

// Page 2: signal against noise, the noise sources and the losses as bars.
void AnalysisPages::page2(int PASS) {
  s.color(s.fg(), defaultColour(Role::GraphPage));  // the page's free area is black, whatever the table holds
  showHeader(s, p);
  s.newline();
  s.newline();
  signalsHeading(PASS);
  const SignalBars bars = signalBars(e.w.SS, e.w.FF);
  signalBar(bars.ks);
  noiseBar(bars.kn);
  lossesBar(PASS);
}

// n blank columns on background bg (none when n is not positive).
void AnalysisPages::blanks(int n, int bg) {
  s.color(s.fg(), bg);
  if (n > 0) s.print(std::string(std::size_t(n), ' '));
}

// The SIGNALS title with the pass's elevation and the layer it reflects from.
void AnalysisPages::signalsHeading(int PASS) {
  const auto& C = p.CLR;
  s.color(C[Role::GraphTitle], C[Role::GraphPage]);
  s.tab(6);
  s.print("SIGNALS ");
  s.color(C[Role::GraphNote]);
  elevationHeading(PASS);
  s.print(" Elev, ");
  if (e.w.EMODE == 1) {
    s.color(C[Role::GraphTitle]);
    s.print("  E");
  } else
    s.print("  F");
  s.newline();
}

// The signal bar (ks columns of signal, the rest noise) and its caption.
void AnalysisPages::signalBar(int ks) {
  const auto& C = p.CLR;
  const Work& w = e.w;
  s.tab(5);
  s.color(s.fg(), C[Role::SignalBar]);
  s.print(std::string(std::size_t(ks), ' '));
  s.color(s.fg(), C[Role::NoiseBar]);
  s.print(std::string(std::size_t(70 - ks), ' '));
  s.newline();
  s.color(C[Role::GraphNote], C[Role::GraphPage]);
  s.newline();
  s.tab(std::max<int>(CINT(ks / 2.0), 6));
  s.print("Signal Strength ");
  if (w.SS <= w.FF) {
    s.color(C[Role::NoiseOverSignal]);
    s.tab(std::min<int>(CINT(ks + (70 - ks) / 2.0 - 1), 59));
    s.print(" Noise > Signal");
  }
  s.newline();
}

// The NOISE title and bar: kn columns shared by the three sources, the rest
// filled by the path's probability; then the sources' names.
void AnalysisPages::noiseBar(int kn) {
  const auto& C = p.CLR;
  s.color(C[Role::GraphTitle], C[Role::GraphPage]);
  s.tab(6);
  s.print("NOISE");
  s.newline();
  const int c = CINT(kn / 70.0) + 1;
  const int a = CINT(2 * kn / 70.0) + 1;
  const int b = kn - a - c;
  s.tab(5);
  s.color(C[Role::GraphNote]);
  blanks(c, C[Role::LeastNoise]);
  blanks(b, C[Role::LargestNoise]);
  blanks(a, C[Role::SecondNoise]);
  NoiseFill fill = noiseFill(e.w.PP);
  s.color(C[std::size_t(fill.colour)], C[Role::Page]);
  for (int i = 0; i < 70 - kn; ++i) s.putChar(fill.ch);
  s.newline();
  s.color(s.fg(), C[Role::GraphPage]);
  s.newline();
  noiseNames(kn, b);
}

// The noise sources' names under their parts of the bar (b: the largest
// part's columns), and the note when the signal is above the noise.
void AnalysisPages::noiseNames(int kn, int b) {
  const auto& C = p.CLR;
  const Work& w = e.w;
  NoiseOrder order = noiseOrder(w.FC, w.FA, w.GA);
  const std::string second = kNoiseNames[order.second];
  s.tab(6);
  s.color(C[Role::LeastNoiseName]);
  s.print(kNoiseNames[order.third]);
  s.tab(CINT(std::max(b, 14) / 2.0));
  s.color(C[Role::LargestNoiseName]);
  s.print(kNoiseNames[order.largest]);
  s.tab(std::max(kn - int(second.size()) + 5, 8));
  s.color(C[Role::SecondNoiseName]);
  s.print(second);
  if (w.SS > w.FF) {
    s.color(defaultColour(Role::GraphTitle) + (w.PP < 1 || w.EBLOCK == 1 ? kBlink : 0));
    s.tab(std::min<int>(CINT(kn + (70 - kn) / 2.0 - 1), 59));
    s.print(" Signal > Noise");
  }
  s.newline();
  s.newline();
}

// The LOSSES title and bar: each loss's share of 70 columns, then the names.
void AnalysisPages::lossesBar(int PASS) {
  const auto& C = p.CLR;
  const Work& w = e.w;
  s.color(C[Role::GraphTitle]);
  s.tab(6);
  s.print("LOSSES");
  s.newline();
  const double loss[5] = {w.LDIST, w.LABS, w.LREF, w.LOMUF, w.AUR[PASS]};
  const double W = loss[0] + loss[1] + loss[2] + loss[3] + loss[4];
  int seg[5] = {};
  for (int i = 0; i < 5; ++i) seg[i] = W > 0 ? std::max<int>(CINT(70 * loss[i] / W), 0) : 0;
  s.tab(5);
  s.color(C[Role::GraphNote]);
  for (int i = 0; i < 5; ++i) blanks(seg[i], C[kLosses[i]]);
  s.newline();
  s.color(s.fg(), C[Role::GraphPage]);
  s.newline();
  lossNames(seg);
}

// The losses' names, each under the middle of its part of the bar.
void AnalysisPages::lossNames(const int (&seg)[5]) {
  const auto& C = p.CLR;
  const double s1 = seg[0], s2 = seg[1], s3 = seg[2], s4 = seg[3], s5 = seg[4];
  s.tab(std::max<int>(CINT(s1 / 2 - 1), 6));
  s.color(C[Role::DistanceLossName]);
  s.print("Distance ");
  s.tab(std::clamp<int>(CINT(s1 + s2 / 2), 7, 64));
  s.color(C[Role::AbsorptionLossName]);
  s.print(" Absorption ");
  s.tab(std::min<int>(CINT(s1 + s2 + s3 / 2), 64));
  s.color(C[Role::ReflectionLossName]);
  s.print(" Reflection ");
  s.tab(std::min<int>(CINT(2 + s1 + s2 + s3 + s4 / 2), 65));
  s.color(C[Role::OverMufLossName]);
  s.print(" Over-MUF ");
  s.tab(std::min<int>(CINT(s1 + s2 + s3 + s4 + s5 / 2 + 3), 67));
  s.color(C[Role::AuroralLossName]);
  s.print(" Auroral");
  s.newline();
}

// Page 3: the path parameters of the pass.
void AnalysisPages::page3(int PASS, const std::string& skipText, const PassSymbol& symbol) {
  showHeader(s, p);
  s.newline();
  pathParametersHeading(PASS);
  s.color(p.CLR[Role::Label]);
  mufAndDistanceRows(PASS);
  layerAndLossRows(PASS, skipText);
  signalRows(symbol);
}

// A row's label at its column.
void AnalysisPages::rowLabel(const char* text) {
  s.tab(9);
  s.print(text);
}

// A value rounded to three figures at col, its unit behind it.
void AnalysisPages::numberAt(int col, double v, const char* unit) {
  s.tab(col);
  s.number(r3(v));
  s.print(unit);
}

// As numberAt, the unit in the value colour.
void AnalysisPages::signalValue(int col, double v, const std::string& unit) {
  const auto& C = p.CLR;
  s.tab(col);
  s.color(C[Role::Label]);
  s.number(r3(v));
  s.color(C[Role::Caption]);
  s.print(unit);
}

// The heading of the pass (its ray elevation and layer), then the frequency row.
void AnalysisPages::pathParametersHeading(int PASS) {
  const auto& C = p.CLR;
  const Work& w = e.w;
  s.tab(15);
  s.color(C[Role::Highlight], C[Role::Heading]);
  s.print(" Path Parameters for ");
  elevationHeading(PASS);
  if (w.EMODE == 1) {
    s.color(C[Role::BarText]);
    s.print("  E");
  } else
    s.print("  F");
  s.color(C[Role::Highlight]);
  s.print(" Ray Elevation Angle ");
  s.color(C[Role::Label], C[Role::Page]);
  s.newline();
  s.newline();
  frequencyRow();
  s.newline();
}

// The maximum usable frequency and its bounds, the slant and hop distances.
void AnalysisPages::mufAndDistanceRows(int PASS) {
  const Work& w = e.w;
  float M;
  if (w.EMODE == 1) {
    M = PASS == 1 ? w.EMUF1 : w.EMUF2;
    rowLabel("Max. usable freq. (E) & min. foE");
    numberAt(43, M, "MHz ");
    numberAt(62, w.foE, "MHz");
  } else {
    M = PASS == 1 ? w.MUF1 : w.MUF2;
    rowLabel("Max. usable freq. (F) & min. foF2");
    numberAt(43, M, "MHz ");
    numberAt(62, w.FOF[PASS], "MHz");
  }
  s.newline();
  const double X = w.XFP[PASS];
  rowLabel("MUF upper, lower bounds (90%,10%)");
  numberAt(43, M / (0.87 - X / 1800), "MHz ");
  numberAt(62, M / (X / 1800 + 1.13), "MHz");
  s.newline();
  if (e.chordalHop()) {
    rowLabel("Approx. slant distance");
    numberAt(43, w.SLANT, "km");
  } else {
    rowLabel("Slant distance & dist. per hop");
    numberAt(43, w.SLANT, "km");
    numberAt(62, double(w.DIST) / w.NN, "km");
  }
  s.newline();
}

// The layers and the losses along the path, the error margins and the antenna gains.
void AnalysisPages::layerAndLossRows(int PASS, const std::string& skipText) {
  const auto& C = p.CLR;
  const Work& w = e.w;
  const int cutoffColour = w.FT >= w.FECO ? C[Role::Label] : C[Role::Warning];
  rowLabel("F2 layer height");
  s.color(cutoffColour);
  s.print(" & E layer cutoff");
  s.color(C[Role::Label]);
  numberAt(43, w.HM[PASS], "km");
  s.tab(62);
  s.color(cutoffColour);
  if (w.FECO > 0.01f) s.print(freeNumberText(r3(w.FECO)) + " MHz");
  s.color(C[Role::Label]);
  s.newline();
  rowLabel("Hop maximum and F-layer skip");
  numberAt(43, w.HOPMAX, "km");
  s.tab(62);
  s.print(skipText);
  s.newline();
  rowLabel("Absorption index & noise power");
  s.tab(43);
  s.number(r3(w.AIM));
  numberAt(62, w.FF, "dBm");
  s.newline();
  rowLabel("Distance & absorption losses");
  numberAt(43, w.LDIST, "dB");
  numberAt(62, w.LABS, "dB");
  s.newline();
  rowLabel("Auroral & over-MUF losses");
  numberAt(43, w.AUR[PASS], "dB");
  numberAt(62, w.LOMUF, "dB");
  s.newline();
  const int ppColour = w.PP != 0 ? C[Role::Label] : C[Role::Warning];
  rowLabel("Reflection loss");
  s.color(ppColour);
  s.print(" & circuit prob.");
  s.color(C[Role::Label]);
  numberAt(43, w.LREF, "dB");
  s.tab(62);
  s.color(ppColour);
  s.number(w.PP);
  s.print("%");
  s.color(C[Role::Label]);
  s.newline();
  rowLabel("Upper and lower error margins");
  numberAt(43, w.LP / 15.0 + 0.5 * w.LFOC, "dB");
  s.tab(62);
  s.number(-r3(w.LP / 30.0 + 0.5 * w.LFOC));
  s.print("dB");
  s.newline();
  rowLabel("Antenna gains, xmit & recv.");
  numberAt(43, w.AGR, "dB");
  numberAt(62, w.AGL, "dB");
  s.newline();
}

// The transmitted power, the received signal, its S-units and field
// strength, and the signal-to-noise ratio.
void AnalysisPages::signalRows(const PassSymbol& symbol) {
  const auto& C = p.CLR;
  const Work& w = e.w;
  s.color(C[Role::Caption]);
  rowLabel("Transmitted power & recvd signal");
  signalValue(43, e.LPWR(), "dBm");
  signalValue(62, w.SS, "dBm");
  s.newline();
  rowLabel("Signal strength");
  s.tab(44);
  std::string unit = "dBuV/m";
  s.color(C[Role::Label]);
  if (w.SS > -73) {
    s.print("S9 +");
    s.number(CINT(w.SS + 73.0));
    s.print("dB");
  } else {
    int n = CINT((w.SS + 127.0) / 6);
    if (n < 0) {
      s.color(C[Role::Warning]);
      s.print("Below S0");
      unit = "dBuv/m";
    } else {
      s.print("S" + std::to_string(n));
    }
  }
  signalValue(62, w.FS, unit);
  s.newline();
  rowLabel("Signal-to-noise symbol and ratio");
  s.tab(44);
  s.color(w.PP == 0 ? C[Role::Warning] : C[Role::Label]);
  s.putChar(std::uint8_t(symbol.DX));
  signalValue(62, w.SN, "dB");
  s.newline();
  s.color(C[Role::Label]);
}

PassSymbol settleAnalysisPass(Engine& e, int PASS) {
  Work& w = e.w;
  if (w.FT < w.FECO && w.EMODE == 0) w.PP = 0;  // the E layer screens the F path
  return settlePass(e, PASS);
}

namespace {

class AnalysisScreen : public CalcSink {
 public:
  AnalysisScreen(Screen& s, const Params& p) : s_(s), p_(p) {}

  // The skip text as the preparation left the values; the passes change them.
  void prepared(Engine& e) override { skipText_ = skipText(e.w.FT, e.w.CMUF, e.w.SKIPKM); }

  bool pass(int PASS, Engine& e) override {
    AnalysisPages pages(s_, p_, e);
    if (PASS == 1) {
      pages.page1();
      continuePrompt(s_, p_);
      waitForSpace(s_);
    }
    pages.page2(PASS);
    prompt(s_, p_, std::string(29, ' ') + "Press SPACE to continue" + std::string(28, ' '));
    waitForSpace(s_);
    pages.page3(PASS, skipText_, settleAnalysisPass(e, PASS));
    if (PASS != 1 || e.chordalHop()) return false;
    prompt(
        s_, p_,
        std::string(9, ' ') + " Press SPACE to repeat with one more hop, use PrtScr to PRINT." + std::string(9, ' '));
    waitForSpace(s_);
    return true;
  }

 private:
  Screen& s_;
  const Params& p_;
  std::string skipText_;
};

}  // namespace

void Orba36::analysisDisplay() {
  prepareEngine(engine);
  AnalysisScreen analysis(s, p);
  runSingle(p, engine, analysis);
  continuePrompt(s, p);
  waitForSpace(s);
}

}  // namespace orba
