// The model's MUF(3000) at the stations, the effective index, the local
// correction and the leave-one-out check.
#include "runners/sky_runner.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/constants.h"
#include "rating/band_rating.h"
#include "settings/param_rules.h"
#include "settings/site.h"

namespace orba {

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180;

// A log ratio beyond this counts as wild (a reading off by more than half).
const double kWild = std::log(1.5);
// The weight of "no correction" in the local factor, counted as stations at
// the point itself: the now-cast's share of a lone sounding there is
// 1 / (1 + kPriorWeight). A sounding is not the whole truth about its
// neighbourhood: autoscaled MUF(3000) errs by some 5 to 10 %, and travelling
// disturbances move it by as much within the hour, against a day-to-day
// spread about the effective index of some 10 to 15 %. Noise over signal
// variance, (7 / 10)^2, is about one half.
constexpr double kPriorWeight = 0.5;

void setTime(Params& q, std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  q.YEAR = int16(tm.tm_year + 1900);
  q.MONTH = int16(tm.tm_mon + 1);
  q.DAY = int16(tm.tm_mday);
  q.HR = int16(tm.tm_hour);
  q.MN = int16(tm.tm_min);
  completeDate(q);
}

// The parameters of the 3,000 km path centred on g at time t.
Params pathAcross(const Params& p, const GeoPoint& g, std::time_t t) {
  Params q = p;
  q.setLongPath(false);
  q.setChordalHop(false);
  q.TAKEOFF = 0;  // one hop, whatever the settings ask of a real path
  setTime(q, t);
  const double angle = kSkyPathKm / 2 / double(EARTH_RADIUS) / kDegree;
  const GeoPoint west = destination(g, 270, angle), east = destination(g, 90, angle);
  placeSite(q, Side::Local, pointLocation(float(west.lat), float(west.lon)));
  placeSite(q, Side::Remote, pointLocation(float(east.lat), float(east.lon)));
  return q;
}

// MUF1 of the path the engine's parameters describe, as they stand.
float lowAngleMuf(const Params& q, Engine& e) {
  startRating(q, e, q.FR);
  e.pathSetup();
  e.solarStep();
  e.f2MufStep();
  return e.w.MUF1;
}

const ParamRule& ruleOf(SkyIndex kind) { return kind == SkyIndex::Flux ? kFluxRule : kSsnRule; }

bool included(const std::vector<bool>& include, std::size_t i) { return include.empty() || include[i]; }

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A station's weight in the local factor at a distance and an age.
double localWeight(double km, double hours) {
  if (km >= kSkyReachKm) return 0;
  const double u = km / kSkyReachKm;
  const double fade = std::max(0.0, 1 - std::fabs(hours) / kSkyCorrectionHours);
  return (1 - u * u) * (1 - u * u) * fade;
}

}  // namespace

std::time_t predictionTime(const Params& p) {
  std::tm tm{};
  tm.tm_year = p.YEAR - 1900;
  tm.tm_mon = p.MONTH - 1;
  tm.tm_mday = p.DAY;
  tm.tm_hour = p.HR;
  tm.tm_min = p.MN;
  return timegm(&tm);
}

double skyDistanceKm(const GeoPoint& a, const GeoPoint& b) { return centralAngle(a, b) * kDegree * EARTH_RADIUS; }

float modelMuf3000(const Params& p, const GeoPoint& g, std::time_t t,
                   const std::function<double(const Engine&, int)>& correction) {
  const Params q = pathAcross(p, g, t);
  Engine e(q);
  e.f2Correction = correction;
  return lowAngleMuf(q, e);
}

std::vector<GeoPoint> controlPoints(const Params& p) {
  Engine e(p);
  startRating(p, e, p.FR);
  e.pathSetup();
  std::vector<GeoPoint> points;
  for (int k : {1, 5, 2}) {
    const GeoPoint g{e.w.PTLATD[k], e.w.PTLOND[k]};
    const bool again =
        std::any_of(points.begin(), points.end(), [&](const GeoPoint& s) { return skyDistanceKm(s, g) < 1; });
    if (!again) points.push_back(g);
  }
  return points;
}

void setSkyIndex(Params& p, SkyIndex kind, int value) {
  if (kind == SkyIndex::Flux) {
    p.FLUX = int16(value);
    p.SSN = ssnFromFlux(p.FLUX);
  } else {
    p.SSN = int16(value);
    p.FLUX = fluxFromSsn(p.SSN);
  }
}

int skyIndexOf(const Params& p, SkyIndex kind) { return kind == SkyIndex::Flux ? p.FLUX : p.SSN; }

SkyModel skyModel(const Params& p, const std::vector<SkyReading>& readings, SkyIndex kind) {
  SkyModel m;
  m.kind = kind;
  const ParamRule& rule = ruleOf(kind);
  m.low = int(rule.low);
  for (const SkyReading& r : readings) {
    SkyModelRow row{r, {}};
    Params q = pathAcross(p, GeoPoint{r.lat, r.lon}, r.time);
    Engine e(q);
    for (int v = int(rule.low); v <= int(rule.high); ++v) {
      setSkyIndex(q, kind, v);
      row.muf.push_back(lowAngleMuf(q, e));
    }
    m.rows.push_back(std::move(row));
  }
  return m;
}

EffectiveIndex fitEffectiveIndex(const SkyModel& m, const std::vector<bool>& include) {
  EffectiveIndex fit;
  std::size_t taking = 0;
  for (std::size_t i = 0; i < m.rows.size(); ++i) taking += included(include, i) ? 1 : 0;
  if (taking < kSkyFitLeast || m.rows.empty()) return fit;
  const std::size_t values = m.rows.front().muf.size();
  double best = std::numeric_limits<double>::infinity();
  std::size_t at = 0;
  for (std::size_t j = 0; j < values; ++j) {
    double cost = 0;
    for (std::size_t i = 0; i < m.rows.size(); ++i) {
      if (!included(include, i)) continue;
      const double e = std::log(double(m.rows[i].muf[j]) / m.rows[i].reading.mufd);
      cost += std::min(e * e, kWild * kWild);
    }
    if (cost < best) {
      best = cost;
      at = j;
    }
  }
  double squares = 0;
  for (std::size_t i = 0; i < m.rows.size(); ++i) {
    if (!included(include, i)) continue;
    const double e = std::log(double(m.rows[i].muf[at]) / m.rows[i].reading.mufd);
    if (std::fabs(e) < kWild) {
      ++fit.stations;
      squares += e * e;
    } else {
      ++fit.wild;
    }
  }
  fit.ok = true;
  fit.value = m.low + int(at);
  fit.rms = fit.stations ? std::sqrt(squares / double(fit.stations)) : 0;
  return fit;
}

std::vector<SkyRatio> skyRatios(const SkyModel& m, int value, const std::vector<bool>& include) {
  std::vector<SkyRatio> out;
  const std::size_t j = std::size_t(value - m.low);
  for (std::size_t i = 0; i < m.rows.size(); ++i) {
    if (!included(include, i)) continue;
    const SkyReading& r = m.rows[i].reading;
    const double model = m.rows[i].muf[j];
    if (std::fabs(std::log(model / r.mufd)) >= kWild) continue;
    out.push_back(SkyRatio{GeoPoint{r.lat, r.lon}, r.time, r.mufd / model});
  }
  return out;
}

double localFactor(const std::vector<SkyRatio>& ratios, const GeoPoint& g, std::time_t t) {
  double weighted = 0, weights = 0;
  for (const SkyRatio& r : ratios) {
    const double w = localWeight(skyDistanceKm(g, r.at), double(t - r.time) / 3600);
    weighted += w * (r.ratio - 1);
    weights += w;
  }
  return 1 + weighted / (kPriorWeight + weights);
}

std::function<double(const Engine&, int)> localCorrection(std::vector<SkyRatio> ratios) {
  return [ratios = std::move(ratios)](const Engine& e, int k) {
    Params day = e.params();
    day.HR = 0;
    day.MN = 0;
    const std::time_t t = predictionTime(day) + std::time_t(std::lround(double(e.w.TD) * 3600));
    return localFactor(ratios, GeoPoint{e.w.PTLATD[k], e.w.PTLOND[k]}, t);
  };
}

SkyCheck leaveOneOut(const Params& p, const SkyModel& m) {
  SkyCheck check;
  const std::size_t n = m.rows.size();
  if (n < kSkyFitLeast + 1) return check;
  const int given = std::clamp(skyIndexOf(p, m.kind), m.low, m.low + int(m.rows.front().muf.size()) - 1);
  std::array<std::vector<double>, 3> errors;
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<bool> others(n, true);
    others[i] = false;
    const EffectiveIndex fit = fitEffectiveIndex(m, others);
    const SkyModelRow& row = m.rows[i];
    SkyCheckRow c{row.reading, {}, fit.value};
    const float effective = row.muf[std::size_t(fit.value - m.low)];
    const double factor =
        localFactor(skyRatios(m, fit.value, others), GeoPoint{row.reading.lat, row.reading.lon}, row.reading.time);
    c.muf = {row.muf[std::size_t(given - m.low)], effective, float(double(effective) * factor)};
    for (std::size_t w = 0; w < 3; ++w) errors[w].push_back(std::fabs(double(c.muf[w]) / row.reading.mufd - 1) * 100);
    check.rows.push_back(c);
  }
  for (std::size_t w = 0; w < 3; ++w) {
    check.ways[w].medianErrorPct = median(errors[w]);
    const auto within = std::count_if(errors[w].begin(), errors[w].end(), [](double e) { return e <= 15; });
    check.ways[w].within15Pct = 100.0 * double(within) / double(n);
  }
  check.ok = true;
  return check;
}

}  // namespace orba
