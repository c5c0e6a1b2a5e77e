// Both ends of every range as the settings file takes them, and the table
// that holds the ranges.
#include "settings/param_rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "settings/settings_file.h"
#include "tests/settings/param_ranges.h"

namespace orba {
namespace {

using testing::defaults;
using testing::endsAndBeyond;
using testing::inside;
using testing::rangeEnds;
using testing::rangeEndsOf;

// Stores a value as the settings file item holds it.
using Set = std::function<void(Params&, double)>;

// The setter for each range end, keyed by the same text as the rows of rangeEnds(). The name must
// match exactly, because the test looks the row up by it and rangeEndsOf reports an unknown name
// as a failure. The int16 casts lose nothing, as the ends and steps of those rows are whole
// numbers that fit.
const std::vector<std::pair<const char*, Set>>& fileItems() {
  static const std::vector<std::pair<const char*, Set>> kItems = {
      {"flux", [](Params& p, double v) { p.FLUX = int16(v); }},
      {"A index", [](Params& p, double v) { p.AINDEX = int16(v); }},
      {"frequency", [](Params& p, double v) { p.FR = float(v); }},
      {"power", [](Params& p, double v) { p.POWER = float(v); }},
      {"bandwidth", [](Params& p, double v) { p.RBW = int16(v); }},
      {"local antenna height", [](Params& p, double v) { p.LANTHT = float(v); }},
      {"remote antenna height", [](Params& p, double v) { p.RANTHT = float(v); }},
      {"antipodal focusing", [](Params& p, double v) { p.ANTIPODAL = int16(v); }},
      {"takeoff angle", [](Params& p, double v) { p.TAKEOFF = float(v); }},
      {"clock adjustment", [](Params& p, double v) { p.CLOCKADJ = int16(v); }},
      {"local latitude in the file", [](Params& p, double v) { p.LLAT = float(v); }},
      {"local longitude in the file", [](Params& p, double v) { p.LLON = float(v); }},
      {"remote latitude in the file", [](Params& p, double v) { p.RLAT = float(v); }},
      {"remote longitude in the file, one separation step wider", [](Params& p, double v) { p.RLON = float(v); }},
  };
  return kItems;
}

// Takes the parameters through the text form in memory, without a file. The defaults go in first,
// so an item that is refused has something to fall back on, and settleSettings must come last
// because it works on the items just read.
Params loadedFrom(const Params& written) {
  Params loaded;
  applyDefaults(loaded);
  readSettingsItems(settingsText(written), loaded);
  settleSettings(loaded);
  return loaded;
}

TEST(ParamRules, TheTableHoldsTheRangesTheUserIsTold) {
  for (const auto& c : rangeEnds()) {
    // The remote longitude row has no rule: its ends of 180.1 lie one step outside
    // kEarthLongitudeRule.
    if (!c.rule) continue;
    EXPECT_FLOAT_EQ(float(c.rule->low), float(c.low)) << c.what;
    EXPECT_FLOAT_EQ(float(c.rule->high), float(c.high)) << c.what;
  }
  // Every rule of the table is tried on some path.
  for (const ParamRule* r : kParamRules) {
    // Rules are matched by address, so a rule added to kParamRules without a row in rangeEnds()
    // fails here under its field name.
    bool tried = false;
    for (const auto& c : rangeEnds()) tried = tried || c.rule == r;
    EXPECT_TRUE(tried) << r->field;
  }
}

TEST(ParamRules, TheSettingsFileKeepsBothEndsAndDropsWhatLiesBeyond) {
  for (const auto& [what, set] : fileItems()) {
    const auto& c = rangeEndsOf(what);
    const Params d = defaults();
    // For the flux this gives 64, 362, 63 and 363: the first two must survive, the last two must
    // come back as the default.
    for (double v : endsAndBeyond(c)) {
      Params written = d;
      set(written, v);
      const Params loaded = loadedFrom(written);
      if (inside(c, v))
        // The site separation may still move a pole in by a step.
        EXPECT_NEAR(c.get(loaded), v, kSiteStep * 1.01) << c.what << " " << v;
      else
        EXPECT_EQ(c.get(loaded), c.get(d)) << c.what << " " << v << " goes back to its default";
    }
  }
}

TEST(ParamRules, TheSettingsFileKeepsAGainAboveTheLowEndBelowTheTopAndNotZero) {
  for (const auto& g : testing::kGainCases) {
    Params written = defaults();
    written.GAINMODE = g.text;
    // The ends themselves are refused, unlike the number ranges: -9.99 stays, -10 gives the
    // default gain.
    EXPECT_EQ(loadedFrom(written).GAINMODE, g.accepted ? g.text : defaults().GAINMODE) << g.text;
  }
}

TEST(ParamRules, ZoneCodes) {
  // VE needs one digit from 1 to 8 after it, and letters count only as capitals.
  for (const char* z : {"0", "9", "A", "C", "G", "H", "L", "P", "R", "VE1", "VE8"}) EXPECT_TRUE(isZoneCode(z)) << z;
  for (const char* z : {"", "B", "VE0", "VE9", "VE", "10", "a", "RR"}) EXPECT_FALSE(isZoneCode(z)) << z;
}

}  // namespace
}  // namespace orba
