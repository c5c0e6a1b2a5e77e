// What every fuzz target shares: a fault ends the run loudly, so libFuzzer
// keeps the input that caused it.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/hardening/drivers.h"

namespace orba::fuzz {

[[noreturn]] inline void fault(const std::string& what) {
  std::fprintf(stderr, "FAULT: %s\n", what.c_str());
  std::abort();
}

inline void check(const std::string& problem) {
  if (!problem.empty()) fault(problem);
}

// A working folder of this fuzzing process, under the system's temporary folder.
inline std::filesystem::path scratchFolder(const char* target) {
  auto dir =
      std::filesystem::temp_directory_path() / ("orba_fuzz_" + std::string(target) + "_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

// The working folder of the one target in this process, emptied at exit.
inline const hardening::Workspace& workspace(const char* target) {
  static const hardening::Workspace w(scratchFolder(target));
  return w;
}

}  // namespace orba::fuzz
