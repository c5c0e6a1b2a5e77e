// The number forms of the single-calculation analysis.
#include "report/analysis_numbers.h"

#include <cmath>

#include "engine/constants.h"
#include "text/number_format.h"

namespace orba {

namespace {

// Floor of a scaled single. A single stands for the shortest decimal that
// reads back as it (2.3 is held as 2.2999999523), so a product within its
// rounding of a whole number counts as that whole number, or the floored
// display would show 2.2 for a typed 2.3.
double floorScaled(double y) {
  double r = std::nearbyint(y);
  if (std::fabs(y - r) <= 1.2e-7 * std::fabs(y)) return r;
  return std::floor(y);
}

}  // namespace

std::string degText(double x) { return freeNumberText(floorScaled(x * 10) / 10) + "\xF8"; }

std::string radDegText(double x) { return degText(x * double(kDegreesPerRadian)); }

double r3(double x) { return floorScaled(x * 1000) / 1000; }

}  // namespace orba
