// The two ways a run of orba36 or orbaqth can fail, and the one place that
// turns them into a line on standard error and an exit status; the programs'
// message prefix.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace orba {

// The names the two programs' messages begin with.
inline constexpr const char* kOrba36 = "orba36";
inline constexpr const char* kOrbaqth = "orbaqth";

// The one writer of a program's message prefix: starts a line of program on
// err ("orba36: ") and returns err for the rest of the line.
std::ostream& messageLine(std::ostream& err, const char* program = kOrba36);
// A warning's line: "orba36: warning: ".
std::ostream& warningLine(std::ostream& err, const char* program = kOrba36);
// A message with its prefix as text ("orba36: " + text), for a line written
// later or elsewhere (through stdio, at the program's end, in a web answer).
std::string messageText(std::string_view text, const char* program = kOrba36);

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
