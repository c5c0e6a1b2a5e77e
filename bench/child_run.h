// A run of the built orba36 as a child process, for the cases whose cost is
// the whole program's: its output thrown away, its peak resident memory kept.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace orba::bench {

struct ChildRun {
  int status = -1;   // the exit status, -1 when it did not exit
  long peakKiB = 0;  // the child's peak resident memory (ru_maxrss)
};

// orba36 with args, in a new empty folder (the built-in settings), its
// standard output into /dev/null.
inline ChildRun runOrba36(const std::vector<std::string>& args) {
  const std::string program = std::string(ORBA_BINARY_DIR) + "/orba36";
  std::string folder = (std::filesystem::temp_directory_path() / "orba_bench_XXXXXX").string();
  if (!mkdtemp(folder.data())) return {};
  // Everything the child needs is made before the fork: after it, only calls
  // that are safe there.
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  ChildRun r;
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, STDOUT_FILENO) < 0 || chdir(folder.c_str()) != 0) _exit(126);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.peakKiB = usage.ru_maxrss;
  }
  std::filesystem::remove_all(folder);
  return r;
}

// The instructions program with args runs in user space under valgrind's
// callgrind (the dynamic loader included), which no load on the machine
// changes; -1 when valgrind is not installed or the run fails. The program
// runs in a new empty folder, its output thrown away.
inline long long callgrindInstructions(const std::string& program, const std::vector<std::string>& args) {
  const char* const valgrind = "/usr/bin/valgrind";
  if (access(valgrind, X_OK) != 0) return -1;
  std::string folder = (std::filesystem::temp_directory_path() / "orba_bench_XXXXXX").string();
  if (!mkdtemp(folder.data())) return -1;
  const std::string log = folder + "/callgrind.log";
  std::vector<std::string> words{valgrind, "--tool=callgrind", "--callgrind-out-file=/dev/null", "--log-file=" + log,
                                 program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  long long instructions = -1;
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, STDOUT_FILENO) < 0 || dup2(null, STDERR_FILENO) < 0 || chdir(folder.c_str()) != 0)
      _exit(126);
    execv(valgrind, argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
      const std::size_t at = line.find("Collected : ");
      if (at != std::string::npos) instructions = std::stoll(line.substr(at + 12));
    }
  }
  std::filesystem::remove_all(folder);
  return instructions;
}

// The same for the built orba36.
inline long long orba36Instructions(const std::vector<std::string>& args) {
  return callgrindInstructions(std::string(ORBA_BINARY_DIR) + "/orba36", args);
}

}  // namespace orba::bench
