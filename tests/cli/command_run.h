// orba36's command line run in the test's own process: exit status and
// everything it wrote to standard output and standard error.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace orba::testing {

struct Result {
  int status = 0;
  std::string out, err;
};

inline Result run(const std::vector<std::string>& args, const std::filesystem::path& folder) {
  std::ostringstream out, err;
  Result r;
  r.status = commandLine(args, out, err, folder.string());
  r.out = out.str();
  r.err = err.str();
  return r;
}

}  // namespace orba::testing
