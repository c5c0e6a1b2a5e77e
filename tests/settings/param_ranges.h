// The ends of every parameter range, written here as numbers so that a range
// moved in the table fails: the rule tests of the settings file, the entry
// screens and the command line each try both ends of every range on their
// own path, one step beyond each end refused.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "settings/param_rules.h"
#include "settings/params.h"
#include "support/sample_params.h"

namespace orba::testing {

inline constexpr double kRefused = std::numeric_limits<double>::quiet_NaN();

// The field the value is stored in.
using Get = std::function<double(const Params&)>;

struct RangeEnds {
  const char* what;
  const ParamRule* rule;  // the table's rule, or none where a path widens it
  double low, high;       // the ends as the user is told them
  double step;            // one step beyond each end is refused
  Get get;
};

inline const std::vector<RangeEnds>& rangeEnds() {
  static const std::vector<RangeEnds> kEnds = {
      {"flux", &kFluxRule, 64, 362, 1, [](const Params& p) { return p.FLUX; }},
      {"sunspot number", &kSsnRule, 0, 300, 1, [](const Params& p) { return p.SSN; }},
      {"A index", &kAIndexRule, 0, 400, 1, [](const Params& p) { return p.AINDEX; }},
      {"K index", &kKIndexRule, 0, 9, 1, [](const Params& p) { return p.KINDEX; }},
      {"frequency", &kFrequencyRule, 2, 55, 0.5, [](const Params& p) { return p.FR; }},
      {"power", &kPowerRule, 1, 500000, 1, [](const Params& p) { return p.POWER; }},
      {"bandwidth", &kBandwidthRule, 10, 20000, 1, [](const Params& p) { return p.RBW; }},
      {"local antenna height", &kAntennaHeightRule, 10, 300, 1, [](const Params& p) { return p.LANTHT; }},
      {"remote antenna height", &kAntennaHeightRule, 10, 300, 1, [](const Params& p) { return p.RANTHT; }},
      {"antipodal focusing", &kAntipodalRule, 0, 100, 1, [](const Params& p) { return p.ANTIPODAL; }},
      {"takeoff angle", &kTakeoffRule, 0, 45, 1, [](const Params& p) { return p.TAKEOFF; }},
      {"clock adjustment", &kClockAdjustRule, -24, 24, 1, [](const Params& p) { return p.CLOCKADJ; }},
      {"year", &kYearRule, 1700, 2999, 1, [](const Params& p) { return p.YEAR; }},
      {"month", &kMonthRule, 1, 12, 1, [](const Params& p) { return p.MONTH; }},
      {"day of December", &kDayRule, 1, 31, 1, [](const Params& p) { return p.DAY; }},
      {"hour", &kHourRule, 0, 23, 1, [](const Params& p) { return p.HR; }},
      {"minute", &kMinuteRule, 0, 59, 1, [](const Params& p) { return p.MN; }},
      {"typed latitude", &kLatitudeRule, -89.9, 89.9, 0.1, [](const Params& p) { return p.LLAT; }},
      {"typed longitude", &kLongitudeRule, -180, 180, 0.1, [](const Params& p) { return p.LLON; }},
      {"local latitude in the file", &kEarthLatitudeRule, -90, 90, 1, [](const Params& p) { return p.LLAT; }},
      {"local longitude in the file", &kEarthLongitudeRule, -180, 180, 1, [](const Params& p) { return p.LLON; }},
      {"remote latitude in the file", &kEarthLatitudeRule, -90, 90, 1, [](const Params& p) { return p.RLAT; }},
      {"remote longitude in the file, one separation step wider", nullptr, -180.1, 180.1, 0.1,
       [](const Params& p) { return p.RLON; }},
  };
  return kEnds;
}

// The ends of the value named what; a name not in the table fails the test.
inline const RangeEnds& rangeEndsOf(const std::string& what) {
  for (const RangeEnds& e : rangeEnds())
    if (what == e.what) return e;
  ADD_FAILURE() << what << " is not in the table of ranges";
  return rangeEnds().front();
}

// Both ends and one step beyond each.
inline std::vector<double> endsAndBeyond(const RangeEnds& e) {
  return {e.low, e.high, e.low - e.step, e.high + e.step};
}
inline bool inside(const RangeEnds& e, double v) { return v >= e.low && v <= e.high; }

inline std::string numberText(double v) {
  std::ostringstream o;
  o << v;
  return o.str();
}

inline Params defaults() { return sampleParams(); }

// The gain: above the low end, below the top and not zero, or a named antenna gain.
struct GainCase {
  const char* text;
  bool accepted;
};
inline constexpr GainCase kGainCases[] = {{"-9.99", true}, {"29.99", true}, {"-10", false}, {"30", false},
                                          {"0", false},    {"INT", true},   {"ISO", true}};

}  // namespace orba::testing
