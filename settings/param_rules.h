// The accepted range of every parameter the user can set, in one place. The
// settings file, the entry screens, the command line and its help, and the
// location editor all read their limits from here, so a range changed here
// changes everywhere it is checked and shown.
#pragma once

#include <string>
#include <string_view>

namespace orba {

// How the command line reads a value: a whole number, or any decimal.
enum class Number { Whole, Decimal };

struct ParamRule {
  const char* field;    // the parameter it guards, as the record names it
  double low, high;     // accepted values, both ends included
  Number number;        // whole or decimal on the command line
  const char* message;  // the entry screen's text for the range, blanks and all

  constexpr bool holds(double v) const { return v >= low && v <= high; }
};

// Solar and geomagnetic activity, frequency (the solar entry screen).
inline constexpr ParamRule kFluxRule{"FLUX", 64, 362, Number::Decimal,
                                     " Flux must be 64 or greater, and less than 362. "};
inline constexpr ParamRule kSsnRule{"SSN", 0, 300, Number::Decimal, " Number must be less than 300. "};
inline constexpr ParamRule kAIndexRule{"AINDEX", 0, 400, Number::Decimal, " Index must be less than 400. "};
inline constexpr ParamRule kKIndexRule{"KINDEX", 0, 9, Number::Whole, " Index must be less than 10. "};
inline constexpr ParamRule kFrequencyRule{"FR", 2, 55, Number::Decimal, " Frequency must be between 2 and 55 MHz. "};

// Power, bandwidth and antenna heights (the power screen's prompts).
inline constexpr ParamRule kPowerRule{"POWER", 1, 500000, Number::Decimal, "between 1 and 500 000. Present entry is "};
inline constexpr ParamRule kBandwidthRule{"RBW", 10, 20000, Number::Decimal,
                                          "between 10 and 20 000. Present entry is "};
inline constexpr ParamRule kAntennaHeightRule{"LANTHT RANTHT", 10, 300, Number::Decimal,
                                              "between 10 and 300. Present entry is "};

// Operating options (the set-up menu's prompts).
inline constexpr ParamRule kAntipodalRule{"ANTIPODAL", 0, 100, Number::Whole,
                                          "Enter % maximum for antipodal focusing, 0 thru 100. "};
inline constexpr ParamRule kTakeoffRule{"TAKEOFF", 0, 45, Number::Whole,
                                        "Enter minimum takeoff angle, degrees from 0 thru 45. "};
inline constexpr ParamRule kClockAdjustRule{"CLOCKADJ", -24, 24, Number::Whole,
                                            "Enter local computer clock time adjustment to GMT, hrs "};

// Date and time. The day's top is that of the month; its message ends with it.
inline constexpr ParamRule kYearRule{"YEAR", 1700, 2999, Number::Whole, " Years must be between 1700 and 2999 "};
inline constexpr ParamRule kMonthRule{"MONTH", 1, 12, Number::Whole, " Months must be from 1 to 12 "};
inline constexpr ParamRule kDayRule{"DAY", 1, 31, Number::Whole, " Days must be from 1 to "};
inline constexpr ParamRule kHourRule{"HR", 0, 23, Number::Whole, " Hours must be from 0 to 23 "};
inline constexpr ParamRule kMinuteRule{"MN", 0, 59, Number::Whole, " Minutes must be from 0 to 59 "};

// A site typed in (the coordinate screen, the command line, the location
// editor): within 0.1 degree of a pole at most, as the path formulas need.
// Values are judged as they are stored, in single precision.
inline constexpr ParamRule kLatitudeRule{"LLAT RLAT", -89.9f, 89.9f, Number::Decimal,
                                         "Latitude cannot be greater than 90 degrees."};
inline constexpr ParamRule kLongitudeRule{"LLON RLON", -180, 180, Number::Decimal,
                                          "Longitude cannot be greater than 180 degrees."};

// A point on the Earth, as a settings file or a location record may hold it;
// the site separation then brings a pole in to the typed limit.
inline constexpr ParamRule kEarthLatitudeRule{"LLAT RLAT", -90, 90, Number::Decimal, ""};
inline constexpr ParamRule kEarthLongitudeRule{"LLON RLON", -180, 180, Number::Decimal, ""};

// The step of the site separation, degrees: the remote site moves by it when
// the two sites share a latitude or a longitude, a pole moves in by it. A
// remote longitude may so stand one step beyond 180.
inline constexpr double kSiteStep = 0.1;

// Every rule above, for the tests and for anything that lists them.
inline constexpr const ParamRule* kParamRules[] = {
    &kFluxRule,        &kSsnRule,       &kAIndexRule,        &kKIndexRule,        &kFrequencyRule,
    &kPowerRule,       &kBandwidthRule, &kAntennaHeightRule, &kAntipodalRule,     &kTakeoffRule,
    &kClockAdjustRule, &kYearRule,      &kMonthRule,         &kDayRule,           &kHourRule,
    &kMinuteRule,      &kLatitudeRule,  &kLongitudeRule,     &kEarthLatitudeRule, &kEarthLongitudeRule,
};

// The command line's own ranges: the map's grid step (degrees), a picture's
// width and height (pixels), the threads of the map and dx scans (0 for
// every core), and the hours dx looks ahead (--next). Their field is the
// option's name; dx's --hours takes GMT hours by kHourRule. A station's
// sounding is fresh within --sky-age hours of the prediction, and confident
// from --sky-confidence (the autoscaling confidence, per cent).
inline constexpr ParamRule kGridStepRule{"grid", 0.25, 10, Number::Decimal, ""};
inline constexpr ParamRule kPictureSideRule{"size", 200, 8000, Number::Whole, ""};
inline constexpr ParamRule kThreadsRule{"threads", 0, 1024, Number::Whole, ""};
inline constexpr ParamRule kHoursAheadRule{"next", 1, 24, Number::Whole, ""};
inline constexpr ParamRule kSkyAgeRule{"sky-age", 0.25, 24, Number::Decimal, ""};
inline constexpr ParamRule kSkyConfidenceRule{"sky-confidence", 0, 100, Number::Whole, ""};

inline constexpr const ParamRule* kCommandLineRules[] = {&kGridStepRule,   &kPictureSideRule, &kThreadsRule,
                                                         &kHoursAheadRule, &kSkyAgeRule,      &kSkyConfidenceRule};

// The user's total antenna gain, dB: above the low end, below the high end,
// and not 0 (0 would read as no gain given). Or one of the two words.
inline constexpr double kGainAbove = -10, kGainBelow = 30;
inline constexpr std::string_view kGainInternal = "INT", kGainIsotropic = "ISO";
constexpr bool gainInRange(double dB) { return dB != 0 && dB > kGainAbove && dB < kGainBelow; }

// The receive-noise zone codes: one character of kZoneCharacters, or "VE"
// and a digit from kZoneVeFirst to kZoneVeLast.
inline constexpr std::string_view kZoneCharacters = "0123456789ACGHLPR";
inline constexpr char kZoneVeFirst = '1', kZoneVeLast = '8';
bool isZoneCode(const std::string& zone);

// A limit as the help and the messages of the command line print it: the
// shortest decimal that reads back as the stored single ("89.9", "500000").
std::string limitText(double v);

}  // namespace orba
