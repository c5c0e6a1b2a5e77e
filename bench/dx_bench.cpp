// The dx scan: every entity of the delivered location file on the ten bands
// over 24 hours (about 110,000 points) on 1, 2 and every thread; and the
// whole command "orba36 dx --json --next 24" as a user runs it, with the
// peak memory of its process.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "child_run.h"
#include "maps/pool.h"
#include "runners/dx_scan.h"
#include "support/sample_params.h"

namespace orba {
namespace {

void DxScanDay(benchmark::State& state) {
  Params p = testing::sampleParams();
  const EmissionRow& em = *emissionOfCode("SS");
  DxScan scan;
  if (!dxEntities(std::string(ORBA_BINARY_DIR) + "/ORBA.QTH", scan.entities)) {
    state.SkipWithError("no delivered ORBA.QTH");
    return;
  }
  for (const AmateurBand& b : amateurBands()) scan.bands.push_back(DxBand{&b, usualFrequency(em, b)});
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

// Runs the program once in a child process, its output thrown away; false
// when it fails. *peakKb: the child's peak resident memory.
bool runProgram(const std::vector<std::string>& args, long* peakKb) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 1);
      dup2(null, 2);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage use{};
  if (wait4(pid, &status, 0, &use) != pid) return false;
  *peakKb = use.ru_maxrss;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The whole command as JSON or as text: formatting the JSON should cost
// little beside the scan.
void runDxDay(benchmark::State& state, bool json) {
  const std::string dir = ORBA_BINARY_DIR;
  const std::vector<std::string> args = {dir + "/orba36",
                                         "dx",
                                         json ? "--json" : "--no-color",
                                         "--next",
                                         "24",
                                         "--date",
                                         "2024-06-15",
                                         "--time",
                                         "14:30",
                                         "--qth",
                                         dir + "/ORBA.QTH",
                                         "--threads",
                                         std::to_string(state.range(0))};
  long peakKb = 0, most = 0;
  for (auto _ : state) {
    if (!runProgram(args, &peakKb)) {
      state.SkipWithError("orba36 dx failed");
      return;
    }
    most = std::max(most, peakKb);
  }
  state.counters["threads"] = state.range(0) ? double(state.range(0)) : availableThreads();
  state.counters["peak_MB"] = double(most) / 1024;
}
void DxJsonDay(benchmark::State& state) { runDxDay(state, true); }
void DxTextDay(benchmark::State& state) { runDxDay(state, false); }
BENCHMARK(DxJsonDay)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DxTextDay)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same two commands on one thread under callgrind, whose instruction
// counts no load changes: json_x is the JSON's cost as a multiple of the
// text's. About 20 seconds; skipped without valgrind.
void DxJsonAgainstTextInstructions(benchmark::State& state) {
  const std::string qth = std::string(ORBA_BINARY_DIR) + "/ORBA.QTH";
  auto dx = [&](const char* form) {
    return bench::orba36Instructions(
        {"dx", form, "--next", "24", "--date", "2024-06-15", "--time", "14:30", "--qth", qth, "--threads", "1"});
  };
  long long json = 0, text = 0;
  for (auto _ : state) {
    json = dx("--json");
    text = dx("--no-color");
  }
  if (json < 0 || text < 0) {
    state.SkipWithError("valgrind is not installed, or orba36 dx failed under it");
    return;
  }
  state.counters["json_M"] = double(json) / 1e6;
  state.counters["text_M"] = double(text) / 1e6;
  state.counters["json_x"] = double(json) / double(text);
}
BENCHMARK(DxJsonAgainstTextInstructions)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace orba
