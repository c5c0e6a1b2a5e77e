// The wall clock and the fixed "now" tests give it.
#include "text/clock.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <ctime>

namespace orba {
namespace {

struct TimeCase {
  const char* text;
  bool ok;
  std::time_t t;
};
constexpr TimeCase kTimes[] = {
    {"2024-06-15T12:00:00Z", true, 1718452800},
    {"2024-06-15T12:00:00", true, 1718452800},
    {"2024-06-15 12:00", true, 1718452800},
    {"2024-06-15T12:00Z", true, 1718452800},
    {"2028-02-29T23:59:59Z", true, 1835481599},
    {"1970-01-01T00:00Z", true, 0},
    {"2027-02-29T00:00Z", false, 0},  // not a leap year
    {"2100-02-29T00:00Z", false, 0},
    {"2024-04-31T00:00Z", false, 0},
    {"2024-13-01T00:00Z", false, 0},
    {"2024-06-15T24:00Z", false, 0},
    {"2024-06-15T12:60Z", false, 0},
    {"2024-06-15T12:00:00+02:00", false, 0},
    {"2024-6-15T12:00", false, 0},
    {"2024-06-15", false, 0},
    {"2024-06-15T12:00Z ", false, 0},
    {"", false, 0},
};

TEST(Clock, ReadsUtcTimesAndNothingElse) {
  for (const auto& c : kTimes) {
    std::time_t t = -1;
    EXPECT_EQ(readUtcTime(c.text, t), c.ok) << c.text;
    if (c.ok) { EXPECT_EQ(t, c.t) << c.text; }
  }
}

// ORBA_NOW fixes the clock; without it, or with a value that is no time (said
// once on standard error), the computer's clock is read.
TEST(Clock, OrbaNowStandsInForTheComputersClock) {
  ::setenv(kNowVariable, "2024-12-15T10:30:00Z", 1);
  EXPECT_EQ(wallClock(), 1734258600);
  ::unsetenv(kNowVariable);
  EXPECT_LE(std::abs(double(wallClock() - std::time(nullptr))), 2.0);
  ::setenv(kNowVariable, "tomorrow", 1);
  testing::internal::CaptureStderr();
  const std::time_t first = wallClock();
  wallClock();
  const std::string said = testing::internal::GetCapturedStderr();
  ::unsetenv(kNowVariable);
  EXPECT_LE(std::abs(double(first - std::time(nullptr))), 2.0);
  EXPECT_EQ(said, "ORBA_NOW is not a UTC time (YYYY-MM-DDTHH:MM:SSZ): the computer's clock is used\n");
}

}  // namespace
}  // namespace orba
