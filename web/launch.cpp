// Finding and starting orba36-serve.
#include "web/launch.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace orba::web {

// Resolves the running executable through /proc, then replaces the process with the first
// executable candidate, so returning at all means failure.
int startServeProgram(char** argv) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    std::fprintf(stderr, "orba36: serve: the program's own folder cannot be found\n");
    return 1;
  }
  const std::filesystem::path bin = self.parent_path();
  // With the program at /usr/bin/orba36, the second candidate is /usr/libexec/orba/orba36-serve.
  for (const std::filesystem::path& p :
       {bin / "orba36-serve", bin.parent_path() / "libexec" / "orba" / "orba36-serve"}) {
    if (::access(p.c_str(), X_OK) != 0) continue;
    ::execv(p.c_str(), argv);
    // execv returns only on failure, with errno still holding the reason; the other place is not
    // tried.
    std::fprintf(stderr, "orba36: serve: %s cannot be started: %s\n", p.c_str(), std::strerror(errno));
    return 1;
  }
  std::fprintf(stderr, "orba36: serve: orba36-serve is not installed beside %s\n", self.c_str());
  return 1;
}

}  // namespace orba::web
