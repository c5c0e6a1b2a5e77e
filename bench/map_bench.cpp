// The map: a 1-degree world map (360 x 181 points, one hour, one frequency)
// on 1, 2 and every thread, the instructions of one of its points beside the
// reference program's, the 0.25-degree world map as JSON with the program's
// peak memory, and the chart picture.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <sstream>

#include "child_run.h"
#include "cli/map_command.h"
#include "maps/pool.h"
#include "render/picture.h"
#include "runners/map_runner.h"
#include "support/sample_params.h"

namespace orba {
namespace {

void runWorldMap(benchmark::State& state, MapValue value) {
  MapRequest r;
  r.p = testing::sampleParams();
  r.value = value;
  r.emission = emissionOfCode("SS");
  r.grid = makeGrid(Region{}, 1);
  r.threads = state.range(0) ? int(state.range(0)) : availableThreads();
  for (auto _ : state) {
    std::vector<MapPoint> points = runMap(r);
    benchmark::DoNotOptimize(points.data());
  }
  state.counters["points"] = double(r.grid.size());
  state.counters["threads"] = r.threads;
  state.counters["points/s"] = benchmark::Counter(double(r.grid.size()), benchmark::Counter::kIsIterationInvariantRate);
}
void WorldMapOneDegree(benchmark::State& state) { runWorldMap(state, MapValue::Snr); }
BENCHMARK(WorldMapOneDegree)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The instructions of a 1-degree map point under callgrind: the difference
// of the whole 1-degree and 2-degree world maps from 40 N 10 E as CSV on one
// thread (65,160 and 16,380 points), so start-up and the fixed costs fall
// out. Beside it the same figure of the reference program's area mode (an
// established HF prediction program, built and measured once on this machine
// on the same map), so the ratio shows without it installed. About a minute;
// skipped without valgrind.
constexpr double kReferenceInstructionsPerPoint = 1131065;

void MapPointInstructions(benchmark::State& state) {
  auto map = [](const char* grid) {
    return bench::orba36Instructions({"map", "--csv", "--grid", grid, "--threads", "1", "--local", "40,-10", "--date",
                                      "2024-06-15", "--time", "12:00"});
  };
  long long fine = 0, coarse = 0;
  for (auto _ : state) {
    fine = map("1");
    coarse = map("2");
  }
  if (fine < 0 || coarse < 0) {
    state.SkipWithError("valgrind is not installed, or orba36 map failed under it");
    return;
  }
  const double perPoint = double(fine - coarse) / (65160 - 16380);
  state.counters["instructions/point"] = perPoint;
  state.counters["reference_instructions/point"] = kReferenceInstructionsPerPoint;
  state.counters["times_fewer"] = kReferenceInstructionsPerPoint / perPoint;
}
BENCHMARK(MapPointInstructions)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// One thread against two on the same map, run in turn so that a change of
// load touches both alike: two_threads_x is how many times faster two are.
void WorldMapTwoThreadsAgainstOne(benchmark::State& state) {
  MapRequest r;
  r.p = testing::sampleParams();
  r.value = MapValue::Snr;
  r.emission = emissionOfCode("SS");
  r.grid = makeGrid(Region{}, 1);
  double one = 0, two = 0;
  for (auto _ : state) {
    for (int threads : {1, 2}) {
      r.threads = threads;
      const auto t0 = std::chrono::steady_clock::now();
      std::vector<MapPoint> points = runMap(r);
      benchmark::DoNotOptimize(points.data());
      (threads == 1 ? one : two) += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
  }
  state.counters["two_threads_x"] = one / two;
}
BENCHMARK(WorldMapTwoThreadsAgainstOne)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// The best band: every band of SSB at each point, on the path set up once.
void WorldMapBestBand(benchmark::State& state) { runWorldMap(state, MapValue::BestBand); }
BENCHMARK(WorldMapBestBand)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// orba36 map --json on the 0.25-degree world grid (721 x 1440 = 1,038,240
// points) on every core, the whole program as a user runs it: the JSON is
// written as the points come, so its peak memory does not grow with them.
void WorldMapQuarterDegreeJson(benchmark::State& state) {
  bench::ChildRun run;
  for (auto _ : state) {
    run = bench::runOrba36({"map", "--json", "--grid", "0.25"});
    if (run.status != 0) {
      state.SkipWithError("orba36 map failed");
      return;
    }
  }
  state.counters["points"] = 721.0 * 1440;
  state.counters["peak_MiB"] = double(run.peakKiB) / 1024;
}
BENCHMARK(WorldMapQuarterDegreeJson)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The chart's 24 hours computed and drawn as a PNG of the default size.
void ChartPicturePng(benchmark::State& state) {
  Params p = testing::sampleParams();
  const std::string path = (std::filesystem::temp_directory_path() / "orba_bench_chart.png").string();
  ChartPictureOptions o;
  o.png = path;
  std::ostringstream out;
  for (auto _ : state) {
    writeChartPictures(p, o, out);
    out.str("");
  }
  std::filesystem::remove(path);
}
BENCHMARK(ChartPicturePng)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orba
