// The day/night terminator: where the sun stands overhead at a date and time,
// the sun's zenith angle anywhere, and the line of sunrise and sunset.
#pragma once

#include <vector>

#include "maps/geo.h"

namespace orba {

// The sub-solar point at a date and a time GMT (low-precision solar
// position, good to a few tenths of a degree).
GeoPoint subSolarPoint(int year, int month, int day, int hour, int minute);

// Zenith angle of the sun at g, degrees: below 90 by day, above by night.
double solarZenith(const GeoPoint& sun, const GeoPoint& g);

// The terminator as a closed line of points, every stepDegrees along it.
std::vector<GeoPoint> terminatorLine(const GeoPoint& sun, double stepDegrees = 2);

// Sunrise and sunset at a place on a day (UTC), minutes after 00:00 UTC: the
// upper limb on the horizon (zenith 90.833 degrees, refraction included),
// to the minute. -1 where the day has none: then polarDay says whether the
// sun stays up all day or down.
struct SunTimes {
  int rise = -1, set = -1;
  bool polarDay = false;
};
SunTimes sunTimes(int year, int month, int day, const GeoPoint& at);

}  // namespace orba
