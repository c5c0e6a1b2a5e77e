// The map runner: one prediction from the local site to every point of a
// grid, each exactly as band openings rate a site (the same placement and
// site-separation rule, the same steps in the same order, on an engine as
// fresh as the one orba36 calc makes), spread over a pool of threads with an
// Engine and a parameter copy each. The result does not depend on the number
// of threads.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/engine.h"
#include "maps/geo.h"
#include "maps/pool.h"
#include "rating/band_rating.h"
#include "settings/amateur_bands.h"
#include "settings/emissions.h"
#include "settings/params.h"

namespace orba {

enum class MapValue { Snr, Signal, Status, Probability, Muf, Luf, BestBand };

struct MapPoint {
  float value = 0;  // in the value's unit (dB, dBm, per cent, MHz; the band's MHz for best-band)
  float SN = 0;     // signal-to-noise ratio of the path, dB
  // The band-openings rating at the frequency; for best-band that of the
  // best band (closed when there is none).
  BandStatus status;
  const AmateurBand* band = nullptr;  // best-band: the best band, null when every band is closed
  int step = -1;                      // the legend step, -1 for none (no LUF, no band); for status the grade
};

struct MapRequest {
  Params p;  // the prediction as the options left it: local site, time, frequency
  MapValue value = MapValue::Snr;
  bool dB = false;                        // snr and signal in dB steps instead of S-units
  const EmissionRow* emission = nullptr;  // the emission that rates every value, in its bandwidth (must be set)
  Grid grid;
  int threads = 0;  // 0: every core
  const PoolProgress* progress = nullptr;
  // A now-cast's F2 hook (Engine::f2Correction), installed on every worker's
  // engine; empty without one.
  std::function<double(const Engine&, int)> f2Correction;
};

// The points in grid order, a block at a time: each block is computed on the
// pool, then handed to sink with the grid index of its first point, so a map
// of any size holds no more than two blocks in memory. The sink is called
// on another thread than the caller's, one block after the other, never two
// at once, and runMap returns when it has taken the last.
inline constexpr std::size_t kMapBlock = 32768;
using MapSink = std::function<void(std::size_t first, const std::vector<MapPoint>& block)>;
void runMap(const MapRequest& r, const MapSink& sink);

// Every point at once (for a map small enough to hold).
std::vector<MapPoint> runMap(const MapRequest& r);

// The step of an SNR (dB) in the snr legend, in S-units of 6 dB or, with dB,
// in steps of 10 dB; the step of a signal (dBm) in the signal legend, in
// S-units or, with dB, in steps of 10 dB over -127 dBm (the chart's tens). The
// chart's heat map colours its cells by the same steps. The legends
// (cli/map_legend.h) give each step its label and colour.
int snrStep(float SN, bool dB);
int signalStep(float SS, bool dB);

}  // namespace orba
