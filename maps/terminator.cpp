// The sun's position from the fractional year: declination and equation of
// time as the common low-precision series give them.
#include "maps/terminator.h"

#include <cmath>
#include <numbers>

namespace orba {

namespace {
int dayOfYear(int year, int month, int day) {
  static const int before[] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return before[month] + day + (leap && month > 2 ? 1 : 0);
}
}  // namespace

GeoPoint subSolarPoint(int year, int month, int day, int hour, int minute) {
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  const double ut = hour + minute / 60.0;
  const double g = 2 * std::numbers::pi / (leap ? 366 : 365) * (dayOfYear(year, month, day) - 1 + (ut - 12) / 24);
  const double decl = 0.006918 - 0.399912 * std::cos(g) + 0.070257 * std::sin(g) - 0.006758 * std::cos(2 * g) +
                      0.000907 * std::sin(2 * g) - 0.002697 * std::cos(3 * g) + 0.00148 * std::sin(3 * g);
  const double eqtime = 229.18 * (0.000075 + 0.001868 * std::cos(g) - 0.032077 * std::sin(g) -
                                  0.014615 * std::cos(2 * g) - 0.040849 * std::sin(2 * g));  // minutes
  // Noon at Greenwich, less the equation of time, puts the sun over 0 degrees;
  // every hour later it stands 15 degrees further west.
  return {decl * 180 / std::numbers::pi, normalLongitude(15 * (ut - 12 + eqtime / 60))};
}

double solarZenith(const GeoPoint& sun, const GeoPoint& g) { return centralAngle(sun, g); }

std::vector<GeoPoint> terminatorLine(const GeoPoint& sun, double stepDegrees) {
  std::vector<GeoPoint> line;
  for (double b = 0; b <= 360 + 1e-9; b += stepDegrees) line.push_back(destination(sun, b, 90));
  return line;
}

SunTimes sunTimes(int year, int month, int day, const GeoPoint& at) {
  constexpr double kHorizon = 90.833;  // the upper limb, with the refraction at the horizon
  auto above = [&](int minute) {
    return solarZenith(subSolarPoint(year, month, day, minute / 60, minute % 60), at) < kHorizon;
  };
  SunTimes t;
  bool was = above(0), everUp = was;
  for (int m = 1; m < 24 * 60; ++m) {
    const bool up = above(m);
    if (up && !was && t.rise < 0) t.rise = m;
    if (!up && was && t.set < 0) t.set = m;
    everUp = everUp || up;
    was = up;
  }
  t.polarDay = t.rise < 0 && t.set < 0 && everUp;
  return t;
}

}  // namespace orba
