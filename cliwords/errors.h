// The two ways a run of orba36 or orbaqth can fail, and the one place that
// turns them into a line on standard error and an exit status.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

namespace orba {

// Bad input: an argument, an option or a value the program does not take.
// Exit status 2.
struct UsageError {
  std::string message;
};

// A file the run needs is missing, unreadable, damaged or cannot be written,
// or the network did not answer. Exit status 1.
struct FileError {
  std::string message;
};

inline constexpr int kUsageStatus = 2;
inline constexpr int kFileStatus = 1;

// Runs work and returns its status; when it throws one of the two, writes
// "program: message" on err and returns that error's status.
int reportedStatus(const char* program, std::ostream& err, const std::function<int()>& work);

}  // namespace orba
