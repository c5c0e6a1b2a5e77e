// Time of one full chart scan, one single calculation and one two-path step,
// on the built-in defaults (Colorado to London, June afternoon).
#include <benchmark/benchmark.h>

#include "engine/noise_table.h"
#include "shell/runners.h"

namespace orba {
namespace {

Params benchParams() {
  Params p;
  applyDefaults(p);
  resetCalendar(p);
  p.YEAR = 2024;
  p.MONTH = 6;
  p.DAY = 15;
  p.HR = 14;
  p.MN = 30;
  completeDate(p);
  p.ZONE = p.ZONESAVED;
  loadNoiseValues(p);
  return p;
}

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
  Params p = benchParams();
  Engine e(p);
  for (auto _ : state) {
    CountRows sink;
    runChart(p, e, sink);
    benchmark::DoNotOptimize(sink.rows);
  }
}
BENCHMARK(ChartScan)->Unit(benchmark::kMicrosecond);

void SingleCalculation(benchmark::State& state) {
  Params p = benchParams();
  p.PMODE = "C";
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
  Params p = benchParams();
  Engine e(p);
  e.w.HR = 14;
  e.w.TD = 14;
  e.pathSetup();
  e.solarStep();
  e.f2MufStep();
  e.w.FT = 14;
  e.eStep();
  e.skipStep();
  for (auto _ : state) {
    e.twoPathStep();
    benchmark::DoNotOptimize(e.w.DX);
  }
}
BENCHMARK(TwoPathStep)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace orba
