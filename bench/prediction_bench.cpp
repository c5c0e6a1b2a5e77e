// Time of one full chart scan (on the engine of the previous scan, as the
// program keeps it, and on a new one), one single calculation and one
// two-path step, on the built-in defaults (Colorado to London, June afternoon).
#include <benchmark/benchmark.h>

#include "runners/runners.h"
#include "support/sample_params.h"

namespace orba {
namespace {

struct CountRows : ChartSink {
  int rows = 0;
  bool row(const ChartRow&, Engine&) override { return ++rows > 0; }
};

struct OneMoreHop : CalcSink {
  bool pass(int PASS, Engine& e) override {
    benchmark::DoNotOptimize(settlePass(e, PASS));
    return true;
  }
};

void ChartScan(benchmark::State& state) {
  Params p = testing::sampleParams();
  Engine e(p);
  for (auto _ : state) {
    CountRows sink;
    runChart(p, e, sink);
    benchmark::DoNotOptimize(sink.rows);
  }
}
BENCHMARK(ChartScan)->Unit(benchmark::kMicrosecond);

// The same on a new engine each time, whose remembered sub-results start
// empty: the first chart after start-up or after a change of the path.
void ChartScanNewEngine(benchmark::State& state) {
  Params p = testing::sampleParams();
  for (auto _ : state) {
    Engine e(p);
    CountRows sink;
    runChart(p, e, sink);
    benchmark::DoNotOptimize(sink.rows);
  }
}
BENCHMARK(ChartScanNewEngine)->Unit(benchmark::kMicrosecond);

void SingleCalculation(benchmark::State& state) {
  Params p = testing::sampleParams();
  p.setPresentation(Presentation::SingleCalculation);
  Engine e(p);
  for (auto _ : state) {
    OneMoreHop sink;
    runSingle(p, e, sink);
    benchmark::DoNotOptimize(e.w.SN2);
  }
}
BENCHMARK(SingleCalculation)->Unit(benchmark::kMicrosecond);

// One chart point's two paths, after the set-up a chart row leaves.
void TwoPathStep(benchmark::State& state) {
  Params p = testing::sampleParams();
  Engine e(p);
  e.w.HR = 14;
  e.w.TD = 14;
  e.pathSetup();
  e.solarStep();
  e.f2MufStep();
  e.w.FT = 14;
  e.eStep();
  e.skipStep(SkipFrom::PathMuf);
  for (auto _ : state) {
    e.twoPathStep(chartSymbol);
    benchmark::DoNotOptimize(e.w.DX);
  }
}
BENCHMARK(TwoPathStep)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace orba
