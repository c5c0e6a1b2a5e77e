// The one reading of the wall clock, for both programs and the server.
#pragma once

#include <ctime>

namespace orba {

// The environment variable that fixes "now" for tests: a UTC time written
// YYYY-MM-DDTHH:MM[:SS][Z] (a blank for the T also does).
inline constexpr const char* kNowVariable = "ORBA_NOW";

// Seconds since 1970 in UTC: the computer's clock, or the time ORBA_NOW
// gives. An ORBA_NOW that is not such a time is said once on standard error
// and the computer's clock is used.
std::time_t wallClock();

// A UTC time written as ORBA_NOW takes it; nothing for anything else.
bool readUtcTime(const char* text, std::time_t& t);

}  // namespace orba
