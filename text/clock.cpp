// The wall clock, or the fixed time a test gives in ORBA_NOW.
#include "text/clock.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace orba {

namespace {

// Reads exactly n digits at p; false at anything else.
bool digits(const char*& p, int n, int& v) {
  v = 0;
  for (int i = 0; i < n; ++i, ++p) {
    // The closing NUL is no digit either, so a short text stops here and is not read past its end.
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + (*p - '0');
  }
  return true;
}

// Moves p only on a match, so after a miss another character can be tried at the same place.
bool at(const char*& p, char c) { return *p == c && (++p, true); }

}  // namespace

bool readUtcTime(const char* text, std::time_t& t) {
  const char* p = text;
  int year, month, day, hour, minute, second = 0;
  if (!digits(p, 4, year) || !at(p, '-') || !digits(p, 2, month) || !at(p, '-') || !digits(p, 2, day)) return false;
  if (!at(p, 'T') && !at(p, ' ')) return false;
  if (!digits(p, 2, hour) || !at(p, ':') || !digits(p, 2, minute)) return false;
  // 12:30 gives second 0, but a colon with nothing after it fails.
  if (at(p, ':') && !digits(p, 2, second)) return false;
  at(p, 'Z');
  if (*p != '\0') return false;
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be checked before it indexes kDays.
  if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1] || hour > 23 || minute > 59 || second > 59)
    return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month == 2 && day == 29 && !leap) return false;
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // timegm reads the fields as UTC, where mktime would apply the local zone. A false return leaves
  // t untouched.
  t = timegm(&tm);
  return true;
}

std::time_t wallClock() {
  const char* fixed = std::getenv(kNowVariable);
  if (fixed == nullptr || *fixed == '\0') return std::time(nullptr);
  std::time_t t = 0;
  if (readUtcTime(fixed, t)) return t;
  // Shared by all calls and threads, so a bad value is reported once per process.
  static std::once_flag said;
  std::call_once(said, [&] {
    std::fprintf(stderr, "%s is not a UTC time (YYYY-MM-DDTHH:MM:SSZ): the computer's clock is used\n", kNowVariable);
  });
  return std::time(nullptr);
}

}  // namespace orba
