// The now-cast's leave-one-out check on the fixture station list: its time,
// and in its counters the median error (per cent) and the share within 15 %
// of the three ways, the numbers the README's table gives.
#include <benchmark/benchmark.h>

#include "runners/sky_runner.h"
#include "solar/indices.h"
#include "solar/sky.h"
#include "support/sample_params.h"

namespace orba {
namespace {

void SkyCheckFixture(benchmark::State& state) {
  const SkyLoad load = loadSky(std::string(ORBA_SOURCE_DIR) + "/tests/solar/fixtures/sky_stations.json", CacheRules{});
  Params p = testing::sampleParams();
  p.HR = 12;
  p.MN = 0;
  completeDate(p);
  setSkyIndex(p, SkyIndex::Flux, 150);
  const SkySelection used = selectReadings(load, SkyRules{predictionTime(p)});
  SkyCheck check;
  for (auto _ : state) {
    check = leaveOneOut(p, skyModel(p, used.used, SkyIndex::Flux));
    benchmark::DoNotOptimize(check.ok);
  }
  const char* names[] = {"alone", "effective", "local"};
  for (std::size_t w = 0; w < 3; ++w) {
    state.counters[std::string(names[w]) + "_median_pct"] = check.ways[w].medianErrorPct;
    state.counters[std::string(names[w]) + "_within15_pct"] = check.ways[w].within15Pct;
  }
}
BENCHMARK(SkyCheckFixture)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orba
