// Finding and starting orba36-serve.
#include "web/launch.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "cliwords/errors.h"

namespace orba::web {

// Returns only on failure, with 1 and a line on stderr: a successful execv replaces this process,
// which keeps its pid. argv is handed over unchanged.
int startServeProgram(char** argv) {
  std::error_code ec;
  // The link gives the running binary's real path, so starting it through a symlink still leads to
  // its own folder.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    std::fprintf(stderr, "%s\n", messageText("serve: the program's own folder cannot be found").c_str());
    return 1;
  }
  const std::filesystem::path bin = self.parent_path();
  for (const std::filesystem::path& p :
       {bin / "orba36-serve", bin.parent_path() / "libexec" / "orba" / "orba36-serve"}) {
    // A candidate that cannot be executed is passed over; one that can but fails to start ends the
    // search.
    if (::access(p.c_str(), X_OK) != 0) continue;
    ::execv(p.c_str(), argv);
    const std::string line = messageText("serve: " + p.string() + " cannot be started: " + std::strerror(errno));
    std::fprintf(stderr, "%s\n", line.c_str());
    return 1;
  }
  std::fprintf(stderr, "%s\n", messageText("serve: orba36-serve is not installed beside " + self.string()).c_str());
  return 1;
}

}  // namespace orba::web
