// The dx scan: every entity of the delivered location file on the ten bands
// over 24 hours (about 110,000 points) on 1, 2 and every thread.
#include <benchmark/benchmark.h>

#include "maps/pool.h"
#include "runners/dx_scan.h"
#include "support/sample_params.h"

namespace orba {
namespace {

void DxScanDay(benchmark::State& state) {
  Params p = testing::sampleParams();
  const Emission em = emissionByCode("SS");
  DxScan scan;
  if (!dxEntities(std::string(ORBA_BINARY_DIR) + "/ORBA.QTH", scan.entities)) {
    state.SkipWithError("no delivered ORBA.QTH");
    return;
  }
  for (const AmateurBand& b : amateurBands()) scan.bands.push_back(DxBand{&b, usualFrequency(b, "SS")});
  for (int16 h = 0; h < 24; ++h) scan.hours.push_back(h);
  const int threads = state.range(0) ? int(state.range(0)) : availableThreads();
  for (auto _ : state) {
    runDxScan(p, em, scan, threads);
    benchmark::DoNotOptimize(scan.points.data());
  }
  std::size_t rated = 0;
  for (const DxPoint& pt : scan.points) rated += pt.rated;
  state.counters["points"] = double(rated);
  state.counters["threads"] = threads;
  state.counters["points/s"] = benchmark::Counter(double(rated), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(DxScanDay)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace orba
