// Both ends of every range, on every path that takes the value: the settings
// file, the entry screens and the command line. The ends are written here as
// numbers, so a range moved in the table fails here.
#include "settings/param_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <sstream>

#include "cli/command_line.h"
#include "screen/script_backend.h"
#include "settings/settings_file.h"
#include "support/folders.h"
#include "support/sample_params.h"
#include "tui/entry/entry_screens.h"
#include "tui/entry/setup_menu.h"

namespace orba {
namespace {

constexpr double kRefused = std::numeric_limits<double>::quiet_NaN();

// The field the value is stored in.
using Get = std::function<double(const Params&)>;
using Set = std::function<void(Params&, double)>;
// Types the value on its entry screen; returns what the screen stored, or
// NaN when it asked again.
using Enter = std::function<double(const std::string& typed)>;
// The command line's options for the value.
using Option = std::function<std::vector<std::string>(const std::string& value)>;

struct RangeCase {
  const char* what;
  const ParamRule* rule;  // the table's rule, or none where a path widens it
  double low, high;       // the ends as the user is told them
  double step;            // one step beyond each end is refused
  Get get;
  Set set;        // the settings file item, or none
  Enter enter;    // the entry screen, or none
  Option option;  // the command line, or none
};

std::string text(double v) {
  std::ostringstream o;
  o << v;
  return o.str();
}

Params defaults() { return testing::sampleParams(); }

// Runs a screen on a key script; NaN when the keys ran out (the screen asked again).
double onScreen(const std::string& keys, const std::function<void(Screen&, Params&, MainState&)>& screen,
                const Get& get) {
  ScriptBackend backend(keys);
  Screen s(backend);
  Params p = defaults();
  MainState m;
  try {
    screen(s, p, m);
  } catch (const InputEnded&) { return kRefused; }
  return get(p);
}

Enter solar(const char* key, const std::string& before, const std::string& after, const Get& get) {
  return [=](const std::string& typed) {
    return onScreen(
        before + typed + after,
        [&](Screen& s, Params& p, MainState& m) {
          m.OPTKEY = key;
          solarScreen(s, p, m);
        },
        get);
  };
}

Enter power(const std::string& before, const std::string& after, const Get& get) {
  return [=](const std::string& typed) {
    return onScreen(
        before + typed + after, [](Screen& s, Params& p, MainState&) { powerScreen(s, p); }, get);
  };
}

Enter date(const char* key, const std::string& before, const std::string& after, const Get& get) {
  return [=](const std::string& typed) {
    return onScreen(
        before + typed + after,
        [&](Screen& s, Params& p, MainState& m) {
          m.DTSTART = 1;
          m.OPTKEY = key;
          dateTimeScreen(s, p, m);
        },
        get);
  };
}

Enter coordinates(const std::string& before, const std::string& after, const Get& get) {
  return [=](const std::string& typed) {
    return onScreen(
        before + typed + after, [](Screen& s, Params& p, MainState&) { coordinateScreen(s, p, false, false); }, get);
  };
}

// The set-up menu's operating options, as they stand when the save prompt comes.
Enter options(const std::string& before, const std::string& after, const Get& get) {
  return [=](const std::string& typed) {
    ScriptBackend backend("o\r\r\rr\r\r" + before + typed + after + "\r");
    Screen s(backend);
    Params p = defaults();
    MainState m;
    try {
      setupMenu(s, p, m, testing::freshFolder(false).string(), SetupLinks{});
    } catch (const InputEnded&) {
      if (s.text().find("To save to file") != std::string::npos) return get(p);
    }
    return kRefused;
  };
}

Option plain(const char* name) {
  return [=](const std::string& v) { return std::vector<std::string>{name, v}; };
}

const std::vector<RangeCase>& cases() {
  static const std::vector<RangeCase> kCases = {
      {"flux", &kFluxRule, 64, 362, 1, [](const Params& p) { return p.FLUX; },
       [](Params& p, double v) { p.FLUX = int16(v); }, solar("S", "", "\r\r", [](const Params& p) { return p.FLUX; }),
       plain("--flux")},
      {"sunspot number", &kSsnRule, 0, 300, 1, [](const Params& p) { return p.SSN; }, nullptr,
       solar("N", "", "\r\r", [](const Params& p) { return p.SSN; }), plain("--ssn")},
      {"A index", &kAIndexRule, 0, 400, 1, [](const Params& p) { return p.AINDEX; },
       [](Params& p, double v) { p.AINDEX = int16(v); },
       solar("S", "\r", "\r", [](const Params& p) { return p.AINDEX; }), plain("--a-index")},
      {"K index", &kKIndexRule, 0, 9, 1, [](const Params& p) { return p.KINDEX; }, nullptr,
       solar("K", "\r", "", [](const Params& p) { return p.KINDEX; }), plain("--k-index")},
      {"frequency", &kFrequencyRule, 2, 55, 0.5, [](const Params& p) { return p.FR; },
       [](Params& p, double v) { p.FR = float(v); }, solar("F", "", "\r", [](const Params& p) { return p.FR; }),
       plain("--freq")},
      {"power", &kPowerRule, 1, 500000, 1, [](const Params& p) { return p.POWER; },
       [](Params& p, double v) { p.POWER = float(v); },
       power("", "\r\r\r\r\r\r\r\r", [](const Params& p) { return p.POWER; }), plain("--power")},
      {"bandwidth", &kBandwidthRule, 10, 20000, 1, [](const Params& p) { return p.RBW; },
       [](Params& p, double v) { p.RBW = int16(v); },
       power("\r", "\r\r\r\r\r\r\r", [](const Params& p) { return p.RBW; }), plain("--bandwidth")},
      {"local antenna height", &kAntennaHeightRule, 10, 300, 1, [](const Params& p) { return p.LANTHT; },
       [](Params& p, double v) { p.LANTHT = float(v); },
       power("\r\r\r\r", "\r\r\r", [](const Params& p) { return p.LANTHT; }),
       [](const std::string& v) {
         return std::vector<std::string>{"--local-antenna", "DI:" + v};
       }},
      {"remote antenna height", &kAntennaHeightRule, 10, 300, 1, [](const Params& p) { return p.RANTHT; },
       [](Params& p, double v) { p.RANTHT = float(v); },
       power("\r\r\r\r\r\r", "\r", [](const Params& p) { return p.RANTHT; }),
       [](const std::string& v) {
         return std::vector<std::string>{"--remote-antenna", "TH:" + v};
       }},
      {"antipodal focusing", &kAntipodalRule, 0, 100, 1, [](const Params& p) { return p.ANTIPODAL; },
       [](Params& p, double v) { p.ANTIPODAL = int16(v); },
       options("", "\r\r\r", [](const Params& p) { return p.ANTIPODAL; }), plain("--antipodal")},
      {"takeoff angle", &kTakeoffRule, 0, 45, 1, [](const Params& p) { return p.TAKEOFF; },
       [](Params& p, double v) { p.TAKEOFF = float(v); },
       options("\r", "\r\r", [](const Params& p) { return p.TAKEOFF; }), plain("--takeoff")},
      {"clock adjustment", &kClockAdjustRule, -24, 24, 1, [](const Params& p) { return p.CLOCKADJ; },
       [](Params& p, double v) { p.CLOCKADJ = int16(v); },
       options("\r\r", "\r", [](const Params& p) { return p.CLOCKADJ; }), nullptr},
      {"year", &kYearRule, 1700, 2999, 1, [](const Params& p) { return p.YEAR; }, nullptr,
       date("D", " ", "\r\r\r\r\r", [](const Params& p) { return p.YEAR; }),
       [](const std::string& v) {
         return std::vector<std::string>{"--date", v + "-12-31"};
       }},
      {"month", &kMonthRule, 1, 12, 1, [](const Params& p) { return p.MONTH; }, nullptr,
       date("D", " \r", "\r\r\r\r", [](const Params& p) { return p.MONTH; }),
       [](const std::string& v) {
         return std::vector<std::string>{"--date", "2000-" + (v.size() < 2 ? "0" + v : v) + "-01"};
       }},
      {"day of December", &kDayRule, 1, 31, 1, [](const Params& p) { return p.DAY; }, nullptr,
       date("D", " \r12", "\r\r\r", [](const Params& p) { return p.DAY; }),
       [](const std::string& v) {
         return std::vector<std::string>{"--date", "2000-12-" + (v.size() < 2 ? "0" + v : v)};
       }},
      {"hour", &kHourRule, 0, 23, 1, [](const Params& p) { return p.HR; }, nullptr,
       date("T", "", "\r\r", [](const Params& p) { return p.HR; }),
       [](const std::string& v) {
         return std::vector<std::string>{"--time", v + ":00"};
       }},
      {"minute", &kMinuteRule, 0, 59, 1, [](const Params& p) { return p.MN; }, nullptr,
       date("T", "\r", "\r", [](const Params& p) { return p.MN; }),
       [](const std::string& v) {
         return std::vector<std::string>{"--time", "12:" + (v.size() < 2 ? "0" + v : v)};
       }},
      {"typed latitude", &kLatitudeRule, -89.9, 89.9, 0.1, [](const Params& p) { return p.LLAT; }, nullptr,
       coordinates("", "\r\r", [](const Params& p) { return p.LLAT; }),
       [](const std::string& v) {
         return std::vector<std::string>{"--local", v + ",10"};
       }},
      {"typed longitude", &kLongitudeRule, -180, 180, 0.1, [](const Params& p) { return p.LLON; }, nullptr,
       coordinates("\r", "\r", [](const Params& p) { return p.LLON; }),
       [](const std::string& v) {
         return std::vector<std::string>{"--local", "10," + v};
       }},
      {"local latitude in the file", &kEarthLatitudeRule, -90, 90, 1, [](const Params& p) { return p.LLAT; },
       [](Params& p, double v) { p.LLAT = float(v); }, nullptr, nullptr},
      {"local longitude in the file", &kEarthLongitudeRule, -180, 180, 1, [](const Params& p) { return p.LLON; },
       [](Params& p, double v) { p.LLON = float(v); }, nullptr, nullptr},
      {"remote latitude in the file", &kEarthLatitudeRule, -90, 90, 1, [](const Params& p) { return p.RLAT; },
       [](Params& p, double v) { p.RLAT = float(v); }, nullptr, nullptr},
      {"remote longitude in the file, one separation step wider", nullptr, -180.1, 180.1, 0.1,
       [](const Params& p) { return p.RLON; }, [](Params& p, double v) { p.RLON = float(v); }, nullptr, nullptr},
  };
  return kCases;
}

TEST(ParamRules, TheTableHoldsTheRangesTheUserIsTold) {
  for (const auto& c : cases()) {
    if (!c.rule) continue;
    EXPECT_FLOAT_EQ(float(c.rule->low), float(c.low)) << c.what;
    EXPECT_FLOAT_EQ(float(c.rule->high), float(c.high)) << c.what;
  }
  // Every rule of the table is tried below.
  for (const ParamRule* r : kParamRules) {
    bool tried = false;
    for (const auto& c : cases()) tried = tried || c.rule == r;
    EXPECT_TRUE(tried) << r->field;
  }
}

TEST(ParamRules, TheSettingsFileKeepsBothEndsAndDropsWhatLiesBeyond) {
  for (const auto& c : cases()) {
    if (!c.set) continue;
    const Params d = defaults();
    for (double v : {c.low, c.high, c.low - c.step, c.high + c.step}) {
      const bool inside = v >= c.low && v <= c.high;
      Params written = d;
      c.set(written, v);
      Params loaded;
      applyDefaults(loaded);
      readSettingsItems(settingsText(written), loaded);
      settleSettings(loaded);
      if (inside)
        // The site separation may still move a pole in by a step.
        EXPECT_NEAR(c.get(loaded), v, kSiteStep * 1.01) << c.what << " " << v;
      else
        EXPECT_EQ(c.get(loaded), c.get(d)) << c.what << " " << v << " goes back to its default";
    }
  }
}

TEST(ParamRules, TheEntryScreensTakeBothEndsAndRefuseWhatLiesBeyond) {
  for (const auto& c : cases()) {
    if (!c.enter) continue;
    for (double v : {c.low, c.high, c.low - c.step, c.high + c.step}) {
      const bool inside = v >= c.low && v <= c.high;
      // A screen's keys take no minus sign where the range has none.
      if (!inside && v < 0 && c.low >= 0) continue;
      const double stored = c.enter(text(v));
      if (inside)
        EXPECT_FLOAT_EQ(float(stored), float(v)) << c.what << " " << v;
      else
        EXPECT_FALSE(std::fabs(stored - v) < 1e-6) << c.what << " " << v << " was taken";
    }
  }
}

TEST(ParamRules, TheCommandLineTakesBothEndsAndRefusesWhatLiesBeyond) {
  const auto folder = testing::freshFolder();
  for (const auto& c : cases()) {
    if (!c.option) continue;
    for (double v : {c.low, c.high, c.low - c.step, c.high + c.step}) {
      const bool inside = v >= c.low && v <= c.high;
      std::vector<std::string> args = {"calc"};
      for (const auto& a : c.option(text(v))) args.push_back(a);
      // The date and time the case does not set.
      auto given = [&](const char* o) { return std::find(args.begin(), args.end(), o) != args.end(); };
      if (!given("--date")) args.insert(args.end(), {"--date", "2024-06-15"});
      if (!given("--time")) args.insert(args.end(), {"--time", "14:30"});
      std::ostringstream out, err;
      const int status = commandLine(args, out, err, folder.string());
      EXPECT_EQ(status, inside ? 0 : 2) << c.what << " " << v << ": " << err.str();
    }
  }
}

TEST(ParamRules, TheGainIsAboveTheLowEndBelowTheTopAndNotZero) {
  const auto folder = testing::freshFolder();
  struct GainCase {
    const char* text;
    bool accepted;
  };
  const GainCase kCases[] = {{"-9.99", true}, {"29.99", true}, {"-10", false}, {"30", false},
                             {"0", false},    {"INT", true},   {"ISO", true}};
  for (const auto& g : kCases) {
    std::ostringstream out, err;
    EXPECT_EQ(
        commandLine({"calc", "--date", "2024-06-15", "--time", "14:30", "--gain", g.text}, out, err, folder.string()),
        g.accepted ? 0 : 2)
        << g.text;
    Params written = defaults();
    written.GAINMODE = g.text;
    Params loaded;
    applyDefaults(loaded);
    readSettingsItems(settingsText(written), loaded);
    settleSettings(loaded);
    EXPECT_EQ(loaded.GAINMODE, g.accepted ? g.text : defaults().GAINMODE) << g.text;
  }
}

TEST(ParamRules, ZoneCodes) {
  for (const char* z : {"0", "9", "A", "C", "G", "H", "L", "P", "R", "VE1", "VE8"}) EXPECT_TRUE(isZoneCode(z)) << z;
  for (const char* z : {"", "B", "VE0", "VE9", "VE", "10", "a", "RR"}) EXPECT_FALSE(isZoneCode(z)) << z;
}

}  // namespace
}  // namespace orba
