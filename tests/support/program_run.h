// A built program of this tree run in a folder of its own, as a user runs it:
// what it writes to standard output, and its exit status. For tests that
// compare a room's output with a program they do not link.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace orba::testing {

struct ProgramOutput {
  int status = -1;
  std::string out;
};

// Runs ORBA_BINARY_DIR/name with args in dir (the environment as it is, so
// the fixed clock of the tests holds); standard error is left out.
inline ProgramOutput runProgramIn(const std::string& name, std::vector<std::string> args,
                                  const std::filesystem::path& dir) {
  const std::filesystem::path outFile = dir / ".program-output";
  const std::string bin = std::string(ORBA_BINARY_DIR) + "/" + name;
  args.insert(args.begin(), bin);
  const pid_t child = ::fork();
  if (child == 0) {
    const int to = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int null = ::open("/dev/null", O_WRONLY);
    if (to < 0 || null < 0 || ::chdir(dir.c_str()) != 0) ::_exit(98);
    ::dup2(to, 1);
    ::dup2(null, 2);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(bin.c_str(), argv.data());
    ::_exit(97);
  }
  ProgramOutput r;
  int status = 0;
  if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) r.status = WEXITSTATUS(status);
  std::ifstream in(outFile, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  r.out = text.str();
  std::filesystem::remove(outFile);
  return r;
}

}  // namespace orba::testing
