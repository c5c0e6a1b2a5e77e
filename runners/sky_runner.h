// The model beside the sky: its MUF(3000) where an ionosonde measured one,
// the effective index that best matches the soundings, the local foF2
// correction the engine's hook takes, and the leave-one-out check of both.
// Numbers only; the command line makes the text.
#pragma once

#include <array>
#include <ctime>
#include <functional>
#include <vector>

#include "engine/engine.h"
#include "maps/geo.h"
#include "settings/params.h"
#include "solar/sky.h"

namespace orba {

// The length of the path whose MUF a sounding's MUF(3000) is, km; the reach
// of a station beside a prediction, km; how long a local correction lasts
// from its soundings, hours.
inline constexpr double kSkyPathKm = 3000;
inline constexpr double kSkyReachKm = 1500;
inline constexpr double kSkyCorrectionHours = 6;

// The prediction's date and time (YEAR .. MN) as a UTC time.
std::time_t predictionTime(const Params& p);

// Great-circle distance, km, on the engine's Earth.
double skyDistanceKm(const GeoPoint& a, const GeoPoint& b);

// The model's MUF(3000)F2 at g at time t, MHz: the F2 MUF of the one-hop
// 3,000 km east-west great-circle path centred on g (its control point is
// g), with the indices and settings of p, on the short path without chordal
// hops. correction, when given, is the engine's F2 hook.
float modelMuf3000(const Params& p, const GeoPoint& g, std::time_t t,
                   const std::function<double(const Engine&, int)>& correction = {});

// The distinct control points of the low-angle path p describes (1, the mid
// point 5, then 2; one for a one-hop path).
std::vector<GeoPoint> controlPoints(const Params& p);

// The index the prediction is given in, and the values it may take.
enum class SkyIndex { Flux, Sunspots };
void setSkyIndex(Params& p, SkyIndex kind, int value);  // the other follows, as the options set them
int skyIndexOf(const Params& p, SkyIndex kind);

// A reading beside the model: the model's MUF(3000) at each whole value of
// the index, from the rule's low end up.
struct SkyModelRow {
  SkyReading reading;
  std::vector<float> muf;
};
struct SkyModel {
  SkyIndex kind = SkyIndex::Flux;
  int low = 0;  // the index value of muf[0]
  std::vector<SkyModelRow> rows;
};
SkyModel skyModel(const Params& p, const std::vector<SkyReading>& readings, SkyIndex kind);

// The effective index: the value whose model best matches the readings, by
// least squares of ln(model / measured) with every term held at ln 1.5 (a
// reading off by more than half counts as wild and no more). rms is that of
// the log ratios of the readings within it.
inline constexpr std::size_t kSkyFitLeast = 3;
struct EffectiveIndex {
  bool ok = false;  // false: fewer than kSkyFitLeast readings
  int value = 0;
  std::size_t stations = 0;  // readings within ln 1.5 at the value
  std::size_t wild = 0;      // those outside it
  double rms = 0;            // of their ln(model / measured)
};
// include: which rows of the model take part (all when empty).
EffectiveIndex fitEffectiveIndex(const SkyModel& m, const std::vector<bool>& include = {});

// The measured-to-model ratios of the readings at an index value (the wild
// ones left out), and the factor they give a point at a time. The ratios are
// of MUF(3000); the engine's F2 MUF is foF2 times a factor of the layer's
// height and the elevation alone, so a factor r on foF2 makes its MUF r
// times as high, and the model's MUF(3000) at a station becomes the measured
// one. The factor is 1 + sum w (ratio - 1) / (prior + sum w): each station
// weighs (1 - (d / kSkyReachKm)^2)^2 at distance d (a half at some 800 km,
// a third at 1,000 km, none from the reach on, after how far deviations of
// foF2 from a median stay alike, 1,000 to 2,000 km in latitude), times a
// fade to nothing kSkyCorrectionHours from its sounding; the prior is the
// weight of "no correction", so one station, or a distant or old one,
// pulls a point only part of the way to its ratio. 1 with none in reach.
struct SkyRatio {
  GeoPoint at;
  std::time_t time = 0;
  double ratio = 1;
};
std::vector<SkyRatio> skyRatios(const SkyModel& m, int value, const std::vector<bool>& include = {});
double localFactor(const std::vector<SkyRatio>& ratios, const GeoPoint& g, std::time_t t);

// The engine hook of a now-cast: the factor at control point k of the path
// the engine has set up, at its hour on the day of the parameters.
std::function<double(const Engine&, int)> localCorrection(std::vector<SkyRatio> ratios);

// The leave-one-out check: each reading's model MUF(3000) from the others,
// with the indices alone, with the effective index, and with the effective
// index and the local correction; for each, the median absolute error (per
// cent of the measured value) and the share within 15 %.
struct SkyCheckWay {
  double medianErrorPct = 0;
  double within15Pct = 0;
};
struct SkyCheckRow {
  SkyReading reading;
  std::array<float, 3> muf{};  // alone, effective, both
  int effective = 0;           // the effective index fitted without it
};
struct SkyCheck {
  bool ok = false;  // false: too few readings for a fit without one
  std::vector<SkyCheckRow> rows;
  std::array<SkyCheckWay, 3> ways{};
};
SkyCheck leaveOneOut(const Params& p, const SkyModel& m);

}  // namespace orba
