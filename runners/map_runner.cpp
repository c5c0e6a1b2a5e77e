// Each point of the map: a fresh set of working values, the local site as the
// options placed it, the remote site at the grid point, then the rating of
// band openings (or the chart's hour for the LUF, or every band for the best
// band).
#include "runners/map_runner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <future>
#include <iterator>

#include "rating/ranking.h"
#include "runners/runners.h"
#include "settings/amateur_bands.h"
#include "settings/site.h"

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

// The lowest band at or above a LUF: the lowest band worth trying.
int lowestBandStepFrom(float mhz) {
  int k = 1;
  for (const AmateurBand& b : amateurBands()) {
    if (b.nominal >= mhz) return k;
    ++k;
  }
  return 0;
}

int bandStepOf(float mhz) {
  int step = 0, k = 1;
  for (const AmateurBand& b : amateurBands()) {
    if (mhz >= b.nominal) step = k;
    ++k;
  }
  return step;
}

int probabilityStep(int PP) {
  const int edges[] = {10, 30, 50, 70, 90};
  int s = 0;
  for (int e : edges)
    if (PP >= e) ++s;
  return s;
}

// One worker of the pool: its own parameters and engine.
// Every value of a point is that of the emission's bandwidth, the one its
// rating (band openings' for a record there) is made in.
class PointWorker {
 public:
  PointWorker(const MapRequest& r, std::vector<MapPoint>& out, std::size_t first)
      : r_(r), out_(out), first_(first), p_(r.p), e_(p_), em_(emissionByCode(r.emission)) {
    p_.setPresentation(Presentation::BandOpenings);
    e_.f2Correction = r.f2Correction;
  }

  void operator()(std::size_t i) {
    const GeoPoint g = r_.grid.point(first_ + i);
    MapPoint& m = out_[i];
    switch (r_.value) {
      case MapValue::Status: {
        SiteRating s = rate(g, p_.FR);
        m.step = gradeOf(s, em_);
        m.value = float(m.step);
        m.SN = s.SN;
        m.text = s.status.text;
        break;
      }
      case MapValue::BestBand: bestBand(g, m); break;
      case MapValue::Luf: {
        SiteRating s = rate(g, p_.FR);
        ChartRow row = chartHour(e_, p_.HR);
        m.value = row.LUF;
        m.SN = s.SN;
        m.text = s.status.text;
        m.step = row.LUF == 0 || row.LUF >= row.MUF ? 0 : lowestBandStepFrom(float(row.LUF));
        break;
      }
      default: {
        SiteRating s = rate(g, p_.FR);
        m.SN = s.SN;
        m.text = s.status.text;
        if (r_.value == MapValue::Snr) m.value = s.SN, m.step = snrStep(s.SN, r_.dB);
        if (r_.value == MapValue::Signal) m.value = s.SS, m.step = signalStep(s.SS, r_.dB);
        if (r_.value == MapValue::Probability) m.value = s.PP, m.step = probabilityStep(s.PP);
        if (r_.value == MapValue::Muf) m.value = s.MUF, m.step = bandStepOf(s.MUF);
        break;
      }
    }
  }

 private:
  // A fresh engine's working values for every point, so that no point sees
  // what the one before it left (calc starts each prediction so), and the
  // local site as the options placed it.
  SiteRating rate(const GeoPoint& g, float FT) {
    e_.w = Work{};
    p_.LLAT = r_.p.LLAT;
    p_.LLON = r_.p.LLON;
    p_.RBW = em_.RBW;
    startRating(p_, e_, FT);
    return rateSite(p_, e_, float(g.lat), float(g.lon), em_);
  }

  // Every band of a point on the one path: the set-up and the hour's steps
  // read no frequency, so they are formed once (in the stages of rateRemote,
  // as dx does) and each band's steps start from a copy of what they left.
  // The bands rank as dx ranks an entity's; a closed band is never the best.
  void bestBand(const GeoPoint& g, MapPoint& m) {
    e_.w = Work{};
    p_.LLAT = r_.p.LLAT;
    p_.LLON = r_.p.LLON;
    p_.RBW = em_.RBW;
    startRating(p_, e_, 0);
    placeSite(p_, Side::Remote, pointLocation(float(g.lat), float(g.lon)));
    e_.pathSetup();
    rateHour(e_);
    hour_ = e_.w;
    Rank best;
    int k = 1;
    for (const AmateurBand& b : amateurBands()) {
      const float f = usualFrequency(b, r_.emission);
      if (f > 0) {
        e_.w = hour_;
        e_.w.FT = f;
        SiteRating s = rateFrequency(e_, em_);
        const Rank rank = rankOf(s, em_);
        if (rank.grade > kGradeClosed && rankedBefore(rank, best)) {
          best = rank;
          m.SN = s.SN;
          m.value = b.nominal;
          m.text = std::string(b.name) + " " + s.status.text;
          m.step = k;
        }
      }
      ++k;
    }
    if (best.grade < 0) m.step = 0, m.text = "Closed", m.value = 0;
  }

  const MapRequest& r_;
  std::vector<MapPoint>& out_;
  std::size_t first_;  // the grid index of out_[0]
  Params p_;
  Engine e_;
  Work hour_;  // a point's working values after the hour's steps (best band)
  Emission em_;
};

}  // namespace

int snrStep(float SN, bool dB) {
  if (dB) {
    const int tens = int(std::floor(SN / 10));
    return std::clamp(tens + 1, 0, 6);  // <0, 0-10, ... 40-50, 50 and up
  }
  const int SR = CINT(double(SN) / 6);  // as the chart's S-units
  if (SR < 0) return 0;
  if (SR > 9) return 6;
  return 1 + SR / 2;
}

int signalStep(float SS, bool dB) {
  if (dB) {
    const int tens = int(std::floor((SS + 127) / 10));
    return std::clamp(tens + 1, 0, 6);  // below -127 dBm, 0-10 dB over it, ... 50 and up
  }
  // S1 is -121 dBm, 6 dB an S-unit, S9 -73 dBm.
  const double edges[] = {-121, -109, -97, -85, -73, -53};
  int s = 0;
  for (double e : edges)
    if (SS >= e) ++s;
  return s;
}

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

void runMap(const MapRequest& r, const MapSink& sink) {
  const std::size_t total = r.grid.size();
  // Two blocks: the pool computes one while the other is handed to sink, on
  // a thread of its own, so that writing does not hold the pool up.
  std::vector<MapPoint> blocks[2];
  std::future<void> handing;
  for (std::size_t first = 0, b = 0; first < total; first += kMapBlock, b ^= 1) {
    std::vector<MapPoint>& block = blocks[b];
    block.assign(std::min(kMapBlock, total - first), MapPoint{});
    PoolProgress progress;
    if (r.progress) progress = {[&](std::size_t done) { r.progress->report(first + done); }, r.progress->interval};
    parallelFor(
        block.size(), r.threads, [&](int) { return PointWorker(r, block, first); }, r.progress ? &progress : nullptr);
    if (handing.valid()) handing.get();  // the block before is handed on: the sink is free again
    handing = std::async(std::launch::async, [&sink, &block, first] { sink(first, block); });
  }
  if (handing.valid()) handing.get();
}

std::vector<MapPoint> runMap(const MapRequest& r) {
  std::vector<MapPoint> out;
  out.reserve(r.grid.size());
  runMap(r,
         [&](std::size_t, const std::vector<MapPoint>& block) { out.insert(out.end(), block.begin(), block.end()); });
  return out;
}

namespace {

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
