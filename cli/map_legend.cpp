// The map's values by name, and the legend of each: the labels of the steps
// the map runner gives every point, with their colours.
#include "cli/map_legend.h"

#include <charconv>
#include <iterator>

#include "settings/amateur_bands.h"
#include "text/word_list.h"

namespace orba {

namespace {

struct Named {
  MapValue v;
  const char* name;
};
constexpr Named kValues[] = {
    {MapValue::Snr, "snr"},
    {MapValue::Signal, "signal"},
    {MapValue::Status, "status"},
    {MapValue::Probability, "probability"},
    {MapValue::Muf, "muf"},
    {MapValue::Luf, "luf"},
    {MapValue::BestBand, "best-band"},
};

// Stepped colours that read at a glance: black for nothing, red, yellow,
// green for more; the 16-colour index nearest to each, but for dark red
// magenta: red beside light red (above the MUF beside Poor) is one red on
// many terminals.
const LegendStep kStepBlack{"", {0, 0, 0}, 0, ' '};
const LegendStep kStepDarkRed{"", {130, 0, 0}, 5, '.'};
const LegendStep kStepRed{"", {220, 30, 30}, 12, ':'};
const LegendStep kStepOrange{"", {245, 140, 20}, 6, '-'};
const LegendStep kStepYellow{"", {250, 230, 40}, 14, '='};
const LegendStep kStepLightGreen{"", {140, 220, 60}, 10, '+'};
const LegendStep kStepGreen{"", {20, 170, 40}, 2, '%'};

Legend steps(const std::string& title, std::initializer_list<std::pair<LegendStep, const char*>> list) {
  Legend l;
  l.title = title;
  for (const auto& [s, label] : list) {
    LegendStep step = s;
    step.label = label;
    l.steps.push_back(step);
  }
  return l;
}

// Bands as steps: below the lowest band, then each band, for MUF and LUF.
Legend bandSteps(const std::string& title, bool none) {
  static const Rgb kBand[] = {{120, 0, 0},    {200, 30, 30},  {240, 110, 20}, {245, 170, 30}, {250, 230, 40},
                              {190, 230, 50}, {110, 210, 60}, {30, 170, 60},  {0, 130, 70},   {0, 90, 60}};
  // Ten bands need ten of the 16 colours: none of them those of the coast,
  // the greyline, the site or the marks.
  static const int kPc[] = {4, 12, 6, 5, 14, 10, 2, 3, 1, 15};
  static const char kSymbol[] = "0123456789";
  static_assert(std::size(kBand) == kBandCount && std::size(kPc) == kBandCount && std::size(kSymbol) == kBandCount + 1,
                "a colour and a symbol for every band of the band table");
  Legend l;
  l.title = title;
  // Below the lowest band: "<3.5".
  char lowest[16];
  auto* const end = std::to_chars(lowest, lowest + sizeof lowest, amateurBands().front().nominal).ptr;
  l.steps.push_back({none ? "none" : "<" + std::string(lowest, end), {0, 0, 0}, 0, ' '});
  int k = 0;
  for (const AmateurBand& b : amateurBands()) {
    l.steps.push_back({b.name, kBand[k], kPc[k], kSymbol[k]});
    ++k;
  }
  return l;
}

// The seven steps of 10 dB that SNR and signal share with --db.
Legend tenDbSteps(const char* title) {
  return steps(title, {{kStepBlack, "<0"},
                       {kStepDarkRed, "0-10"},
                       {kStepRed, "10-20"},
                       {kStepOrange, "20-30"},
                       {kStepYellow, "30-40"},
                       {kStepLightGreen, "40-50"},
                       {kStepGreen, "50+"}});
}

}  // namespace

bool mapValueByName(const std::string& name, MapValue& v) {
  for (const Named& n : kValues)
    if (name == n.name) return v = n.v, true;
  return false;
}

const char* mapValueName(MapValue v) {
  for (const Named& n : kValues)
    if (v == n.v) return n.name;
  return "";
}

std::vector<MapValue> mapValues() {
  std::vector<MapValue> values;
  for (const Named& n : kValues) values.push_back(n.v);
  return values;
}

std::string mapValueNames() {
  std::vector<std::string> names;
  for (const Named& n : kValues) names.emplace_back(n.name);
  return choiceList(names);
}

Legend mapLegend(MapValue v, bool dB) {
  switch (v) {
    case MapValue::Snr:
      if (dB) return tenDbSteps("SNR, dB");
      return steps("SNR, S-units of 6 dB", {{kStepBlack, "<S0"},
                                            {kStepDarkRed, "S0-1"},
                                            {kStepRed, "S2-3"},
                                            {kStepOrange, "S4-5"},
                                            {kStepYellow, "S6-7"},
                                            {kStepLightGreen, "S8-9"},
                                            {kStepGreen, "S9+"}});
    case MapValue::Signal:
      if (dB) return tenDbSteps("Signal, dB over -127 dBm");
      return steps("Signal, S-units (S9 -73 dBm)", {{kStepBlack, "<S1"},
                                                    {kStepDarkRed, "S1-3"},
                                                    {kStepRed, "S3-5"},
                                                    {kStepOrange, "S5-7"},
                                                    {kStepYellow, "S7-9"},
                                                    {kStepLightGreen, "S9-S9+20"},
                                                    {kStepGreen, "S9+20"}});
    case MapValue::Status:
      // In the order of the grades: above the MUF ranks below Poor.
      return steps("Band openings rating", {{kStepBlack, "Closed"},
                                            {kStepDarkRed, "above MUF"},
                                            {kStepRed, "Poor"},
                                            {kStepYellow, "Fair"},
                                            {kStepGreen, "Good"}});
    case MapValue::Probability:
      return steps("MUF probability, % (MUF above the frequency)", {{kStepBlack, "<10"},
                                                                    {kStepRed, "10-29"},
                                                                    {kStepOrange, "30-49"},
                                                                    {kStepYellow, "50-69"},
                                                                    {kStepLightGreen, "70-89"},
                                                                    {kStepGreen, "90+"}});
    case MapValue::Muf: return bandSteps("MUF, MHz (highest band below it)", false);
    case MapValue::Luf: return bandSteps("LUF, MHz (lowest band above it)", true);
    case MapValue::BestBand: {
      Legend l = bandSteps("Best band (band openings rating)", true);
      l.steps[0].label = "closed";
      return l;
    }
  }
  return {};
}

}  // namespace orba
