// A program's run in the test's own process: exit status and everything it
// wrote to standard output and standard error.
#pragma once

#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace orba::testing {

struct Result {
  int status = 0;
  std::string out, err;
};

// Runs program(out, err), which returns the exit status, and keeps what it wrote.
template <class Program>
Result captured(Program&& program) {
  std::ostringstream out, err;
  Result r;
  r.status = program(static_cast<std::ostream&>(out), static_cast<std::ostream&>(err));
  r.out = out.str();
  r.err = err.str();
  return r;
}

// orba36's command line, run in folder.
inline Result run(const std::vector<std::string>& args, const std::filesystem::path& folder) {
  return captured([&](std::ostream& out, std::ostream& err) { return commandLine(args, out, err, folder.string()); });
}

// args followed by more.
inline std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The path of a file of tests/solar/fixtures.
inline std::string solarFixture(const std::string& name) {
  return std::string(ORBA_SOURCE_DIR) + "/tests/solar/fixtures/" + name;
}

}  // namespace orba::testing
