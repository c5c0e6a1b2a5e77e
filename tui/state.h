// Program-wide values of the prediction program beside the parameters: the
// main-loop state that the entry screens read and the error state.
#pragma once

#include <string>
#include <utility>

#include "settings/params.h"

namespace orba {

// Where the loop top takes the date and time from.
enum class TimeSource : int16 {
  Clock = 67,       // the computer clock, through the date and time screen
  Stored = 84,      // the stored date and time, kept
  SiteChanged = 1,  // a local-site change: the date and time stay as they are
};

struct MainState {
  std::string OPTKEY;  // the last option key, upper-cased
  int16 EXITASK = 0;   // 1 while an exit confirmation is pending
  TimeSource TIMESRC = TimeSource::Clock;
  int16 DTSTART = 0;     // 0 while the date and time are set as part of start-up
  std::string SETUPKEY;  // last key of the set-up menu; empty asks the loop top to reload the noise row
};

struct ErrorState {
  int16 ERRCODE = 0;  // code of the last run-time error
  int16 PRTRIES = 0;  // printer failures so far in this run
};

// Raised to end the program from inside a screen (the error handler's ninth
// printer failure, a fatal settings-file error); main catches it. The
// message that ended the program is shown again on the normal terminal
// (notice, on stdout) and its cause named in one line on stderr (reason).
struct ProgramEnd {
  explicit ProgramEnd(int s, std::string n = {}, std::string r = {})
      : status(s), notice(std::move(n)), reason(std::move(r)) {}
  int status = 0;
  std::string notice;
  std::string reason;
};

}  // namespace orba
