// The pages of the single-calculation analysis, drawn from the working values
// an engine holds, and the arithmetic of the signal and noise bars.
#pragma once

#include <cstdint>
#include <string>

#include "engine/engine.h"
#include "report/analysis_numbers.h"
#include "runners/runners.h"
#include "screen/screen.h"
#include "settings/colours.h"
#include "settings/params.h"

namespace orba {

// Bar lengths of page 2, in columns of a 70-column bar: the larger of signal
// and noise fills the bar, the other is shorter by their difference in dB.
struct SignalBars {
  int ks = 0;  // signal
  int kn = 0;  // noise
};
SignalBars signalBars(float SS, float FF);

// What fills the noise bar's remainder (70 - kn columns): blanks when the
// path is likely (PP > 25), else a shade that darkens as PP falls.
struct NoiseFill {
  std::uint8_t ch = ' ';
  Colour colour = Colour(slotOf(Role::LikelyPathFill));  // the fill's entry of the colour table
};
NoiseFill noiseFill(int16 PP);

// The three noise sources, largest first.
struct NoiseOrder {
  int largest, second, third;  // 0 atmospheric (FC), 1 man-made (FA), 2 galactic (GA)
};
NoiseOrder noiseOrder(float FC, float FA, float GA);

// The state change of the analysis's last page, before it is drawn: PP goes
// to 0 when the E layer screens the F path, then SN, SS and FS take the pass's
// values (settlePass); returns the pass's symbol.
PassSymbol settleAnalysisPass(Engine& e, int PASS);

class AnalysisPages {
 public:
  AnalysisPages(Screen& screen, const Params& params, const Engine& engine) : s(screen), p(params), e(engine) {}

  void page1();
  void page2(int PASS);
  // skipText: as the preparation of the single calculation left it; symbol: the pass as
  // settleAnalysisPass settled it, before the page is drawn.
  void page3(int PASS, const std::string& skipText, const PassSymbol& symbol);

 private:
  void frequencyRow();
  void elevationHeading(int PASS);
  // The steps of page 1.
  void pathTable();
  void siteRow(const char* label, const std::string& name, double lat, double gml, double lon, double az);
  void pointColumns(int k);
  void controlRow(const char* label, const char* text, int k, float elevation);
  void dateAndHopRows();
  void noiseRows();
  // The steps of page 2.
  void blanks(int n, int bg);
  void signalsHeading(int PASS);
  void signalBar(int ks);
  void noiseBar(int kn);
  void noiseNames(int kn, int b);
  void lossesBar(int PASS);
  void lossNames(const int (&seg)[5]);
  // The steps of page 3.
  void pathParametersHeading(int PASS);
  void mufAndDistanceRows(int PASS);
  void layerAndLossRows(int PASS, const std::string& skipText);
  void signalRows(const PassSymbol& symbol);
  void rowLabel(const char* text);
  void numberAt(int col, double v, const char* unit);
  void signalValue(int col, double v, const std::string& unit);

  Screen& s;
  const Params& p;
  const Engine& e;
};

}  // namespace orba
