// Each point of the map: a fresh set of working values, the local site as the
// options placed it, the remote site at the grid point, then the rating of
// band openings (or the chart's hour for the LUF, or every band for the best
// band).
#include "runners/map_runner.h"

#include <algorithm>
#include <cmath>
#include <future>

#include "rating/ranking.h"
#include "runners/runners.h"
#include "settings/site.h"

namespace orba {

namespace {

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
      : r_(r), out_(out), first_(first), p_(r.p), e_(p_), em_(*r.emission) {
    p_.setPresentation(Presentation::BandOpenings);
    e_.f2Correction = r.f2Correction;
  }

  void operator()(std::size_t i) {
    const GeoPoint g = r_.grid.point(first_ + i);
    MapPoint& m = out_[i];
    switch (r_.value) {
      case MapValue::Status: {
        SiteRating s = rate(g, p_.FR);
        m.step = gradeOf(s.status);
        m.value = float(m.step);
        m.SN = s.SN;
        m.status = s.status;
        break;
      }
      case MapValue::BestBand: bestBand(g, m); break;
      case MapValue::Luf: {
        SiteRating s = rate(g, p_.FR);
        ChartRow row = chartHour(e_, p_.HR);
        m.value = row.LUF;
        m.SN = s.SN;
        m.status = s.status;
        m.step = lufBelowMuf(row.LUF, row.MUF) ? lowestBandStepFrom(float(row.LUF)) : 0;
        break;
      }
      default: {
        SiteRating s = rate(g, p_.FR);
        m.SN = s.SN;
        m.status = s.status;
        if (r_.value == MapValue::Snr) m.value = s.SN, m.step = snrStep(s.SN, r_.dB);
        if (r_.value == MapValue::Signal) m.value = s.SS, m.step = signalStep(s.SS, r_.dB);
        if (r_.value == MapValue::Probability) m.value = s.status.PP, m.step = probabilityStep(s.status.PP);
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
      const float f = usualFrequency(em_, b);
      if (f > 0) {
        e_.w = hour_;
        e_.w.FT = f;
        SiteRating s = rateFrequency(e_, em_);
        const Rank rank = rankOf(s);
        if (rank.grade > kGradeClosed && rankedBefore(rank, best)) {
          best = rank;
          m.SN = s.SN;
          m.value = b.nominal;
          m.status = s.status;
          m.band = &b;
          m.step = k;
        }
      }
      ++k;
    }
    if (best.grade < 0) m.step = 0, m.status = BandStatus{true}, m.value = 0;
  }

  const MapRequest& r_;
  std::vector<MapPoint>& out_;
  std::size_t first_;  // the grid index of out_[0]
  Params p_;
  Engine e_;
  Work hour_;  // a point's working values after the hour's steps (best band)
  const EmissionRow& em_;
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

}  // namespace orba
