// orba36 serve: the server's time for a 2-degree world map (JSON and SVG) on
// 2 threads and for a chart, each answer made anew (nothing kept).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "web/api.h"

namespace orba::web {
namespace {

Api& api() {
  static Api a = [] {
    ServeConfig c;
    c.threads = "2";
    c.cacheBytes = 0;  // every answer computed
    return Api(c, FilePlaces::inFolder(ORBA_BINARY_DIR));
  }();
  return a;
}

void answer(benchmark::State& state, const std::string& path, const Query& query) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    const Answer a = api().answer(path, query);
    if (a.status != 200) state.SkipWithError(a.body.c_str());
    bytes = a.body.size();
  }
  state.counters["bytes"] = double(bytes);
}

const Query kWhen{{"date", "2024-06-15"}, {"time", "12:00"}};
Query with(Query q) {
  q.insert(q.begin(), kWhen.begin(), kWhen.end());
  return q;
}

void WebWorldMapJson(benchmark::State& state) { answer(state, "/api/map", with({{"grid", "2"}, {"band", "20m"}})); }
BENCHMARK(WebWorldMapJson)->Unit(benchmark::kMillisecond)->UseRealTime();

void WebWorldMapSvg(benchmark::State& state) { answer(state, "/map.svg", with({{"grid", "2"}, {"band", "20m"}})); }
BENCHMARK(WebWorldMapSvg)->Unit(benchmark::kMillisecond)->UseRealTime();

void WebChart(benchmark::State& state) { answer(state, "/api/chart", with({{"remote", "35.7,-139.7"}})); }
BENCHMARK(WebChart)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace orba::web
