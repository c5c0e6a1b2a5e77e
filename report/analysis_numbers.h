// The number forms of the single-calculation analysis: its pages and the
// command line's calc summary write angles and values as these round them.
#pragma once

#include <string>

namespace orba {

// deg: x floored to one decimal, as a number's text, then the degree sign.
std::string degText(double x);
// rad-deg: the same for an angle held in radians.
std::string radDegText(double x);
// r3: x floored to three decimals.
double r3(double x);

}  // namespace orba
