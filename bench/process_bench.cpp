// Whole processes as a user starts them: the chart and --version against an
// empty process (/bin/true), started in turn so that a change of load touches
// all three alike, as hyperfine -N measures them one after the other.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "child_run.h"

namespace orba {
namespace {

// Seconds from the start of the program to its end, its output thrown away
// (posix_spawn: no copy of this process's memory, as a shell's start has none);
// ok turns false when it fails.
double secondsToRun(const std::vector<std::string>& args, bool& ok) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int status = 0;
  const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  const bool ended = started && waitpid(pid, &status, 0) == pid;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  posix_spawn_file_actions_destroy(&actions);
  ok = ok && ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return seconds;
}

// The counters: the mean time of each process in milliseconds, and the
// chart's and --version's as multiples of the empty process's.
void StartUpAgainstTrue(benchmark::State& state) {
  const std::string orba36 = std::string(ORBA_BINARY_DIR) + "/orba36";
  const std::vector<std::string> empty = {"/bin/true"};
  const std::vector<std::string> version = {orba36, "--version"};
  const std::vector<std::string> chart = {orba36,     "chart",  "--local",    "40,105", "--remote",
                                          "51.5,0.1", "--date", "2024-06-15", "--time", "12:00"};
  double tTrue = 0, tVersion = 0, tChart = 0;
  bool ok = true;
  for (auto _ : state) {
    tTrue += secondsToRun(empty, ok);
    tVersion += secondsToRun(version, ok);
    tChart += secondsToRun(chart, ok);
  }
  if (!ok) {
    state.SkipWithError("a process failed");
    return;
  }
  const double n = double(state.iterations());
  state.counters["true_ms"] = tTrue / n * 1e3;
  state.counters["version_ms"] = tVersion / n * 1e3;
  state.counters["chart_ms"] = tChart / n * 1e3;
  state.counters["version_x"] = tVersion / tTrue;
  state.counters["chart_x"] = tChart / tTrue;
}
BENCHMARK(StartUpAgainstTrue)->Iterations(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same three under callgrind: the instructions each runs in user space
// (the dynamic loader included), in millions, and the two as multiples of
// the empty process's, which no load changes. Skipped without valgrind.
void StartUpInstructions(benchmark::State& state) {
  const std::vector<std::string> chart = {"chart",  "--local",    "40,105", "--remote", "51.5,0.1",
                                          "--date", "2024-06-15", "--time", "12:00"};
  long long empty = 0, version = 0, drawn = 0;
  for (auto _ : state) {
    empty = bench::callgrindInstructions("/bin/true", {});
    version = bench::orba36Instructions({"--version"});
    drawn = bench::orba36Instructions(chart);
  }
  if (empty <= 0 || version < 0 || drawn < 0) {
    state.SkipWithError("valgrind is not installed, or a process failed under it");
    return;
  }
  state.counters["true_M"] = double(empty) / 1e6;
  state.counters["version_M"] = double(version) / 1e6;
  state.counters["chart_M"] = double(drawn) / 1e6;
  state.counters["version_x"] = double(version) / double(empty);
  state.counters["chart_x"] = double(drawn) / double(empty);
}
BENCHMARK(StartUpInstructions)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace orba
