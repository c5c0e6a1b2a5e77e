// Both ends of every range as the entry screens and the set-up menu take them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "screen/script_backend.h"
#include "support/folders.h"
#include "tests/settings/param_ranges.h"
#include "tui/entry/entry_screens.h"
#include "tui/entry/setup_menu.h"

namespace orba {
namespace {

using testing::defaults;
using testing::endsAndBeyond;
using testing::Get;
using testing::inside;
using testing::kRefused;
using testing::rangeEndsOf;

// Types the value on its entry screen; returns what the screen stored in the
// field get reads, or NaN when it asked again.
using Enter = std::function<double(const std::string& typed, const Get& get)>;

// Runs a screen on a key script; NaN when the keys ran out (the screen asked again).
double onScreen(const std::string& keys, const std::function<void(Screen&, Params&, MainState&)>& screen,
                const Get& get) {
  // Each call starts from a new backend and fresh defaults, so no value leaks into the next. Keys
  // left over are not noticed, but a script that is too short counts as a refusal.
  ScriptBackend backend(keys);
  Screen s(backend);
  Params p = defaults();
  MainState m;
  try {
    screen(s, p, m);
  } catch (const InputEnded&) { return kRefused; }
  return get(p);
}

// The keys in before step over the fields ahead of the one tested, and those in after finish the
// entry and the fields behind it. The K index has nothing after it because its digit ends the
// screen.
Enter solar(const char* key, const std::string& before, const std::string& after) {
  // The outer lambda copies its strings, as it is kept in a static table long after this call
  // returns. The inner one may refer to them, since it is used only while onScreen runs.
  return [=](const std::string& typed, const Get& get) {
    return onScreen(
        before + typed + after,
        [&](Screen& s, Params& p, MainState& m) {
          m.OPTKEY = key;
          solarScreen(s, p, m);
        },
        get);
  };
}

Enter power(const std::string& before, const std::string& after) {
  return [=](const std::string& typed, const Get& get) {
    return onScreen(
        before + typed + after, [](Screen& s, Params& p, MainState&) { powerScreen(s, p); }, get);
  };
}

// With D, the leading Space goes on to typing the date. For the day, the month 12 is typed first
// and needs no Enter, so the day is tried against December.
Enter date(const char* key, const std::string& before, const std::string& after) {
  return [=](const std::string& typed, const Get& get) {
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

Enter coordinates(const std::string& before, const std::string& after) {
  return [=](const std::string& typed, const Get& get) {
    return onScreen(
        before + typed + after, [](Screen& s, Params& p, MainState&) { coordinateScreen(s, p, false, false); }, get);
  };
}

// The set-up menu's operating options, as they stand when the save prompt comes.
Enter options(const std::string& before, const std::string& after) {
  return [=](const std::string& typed, const Get& get) {
    // The fixed keys lead to the operating options, and the Enters after the value carry the menu
    // on to its save prompt.
    ScriptBackend backend("o\r\r\rr\r\r" + before + typed + after + "\r");
    Screen s(backend);
    Params p = defaults();
    MainState m;
    try {
      setupMenu(s, p, m, testing::freshFolder(false).string(), SetupLinks{});
    } catch (const InputEnded&) {
      // Running out of keys is the expected end here. The value counts only if the save prompt is
      // on the screen; a script that stopped earlier was used up by a field asking again.
      if (s.text().find("To save to file") != std::string::npos) return get(p);
    }
    return kRefused;
  };
}

// The names must match those that rangeEndsOf knows, as they are the only link between a screen
// and its range.
const std::vector<std::pair<const char*, Enter>>& entryScreens() {
  static const std::vector<std::pair<const char*, Enter>> kScreens = {
      {"flux", solar("S", "", "\r\r")},
      {"sunspot number", solar("N", "", "\r\r")},
      {"A index", solar("S", "\r", "\r")},
      {"K index", solar("K", "\r", "")},
      {"frequency", solar("F", "", "\r")},
      {"power", power("", "\r\r\r\r\r\r\r\r")},
      {"bandwidth", power("\r", "\r\r\r\r\r\r\r")},
      {"local antenna height", power("\r\r\r\r", "\r\r\r")},
      {"remote antenna height", power("\r\r\r\r\r\r", "\r")},
      {"antipodal focusing", options("", "\r\r\r")},
      {"takeoff angle", options("\r", "\r\r")},
      {"clock adjustment", options("\r\r", "\r")},
      {"year", date("D", " ", "\r\r\r\r\r")},
      {"month", date("D", " \r", "\r\r\r\r")},
      {"day of December", date("D", " \r12", "\r\r\r")},
      {"hour", date("T", "", "\r\r")},
      {"minute", date("T", "\r", "\r")},
      {"typed latitude", coordinates("", "\r\r")},
      {"typed longitude", coordinates("\r", "\r")},
  };
  return kScreens;
}

TEST(ParamRules, TheEntryScreensTakeBothEndsAndRefuseWhatLiesBeyond) {
  for (const auto& [what, enter] : entryScreens()) {
    const auto& c = rangeEndsOf(what);
    // The values on both sides of each end are typed as text, so the screen's own reading of
    // numbers is tested along with the limit.
    for (double v : endsAndBeyond(c)) {
      // A screen's keys take no minus sign where the range has none.
      if (!inside(c, v) && v < 0 && c.low >= 0) continue;
      const double stored = enter(testing::numberText(v), c.get);
      // The comparison is made in float because a stored value may have been rounded to it from
      // the double in the range table.
      if (inside(c, v))
        EXPECT_FLOAT_EQ(float(stored), float(v)) << c.what << " " << v;
      else
        EXPECT_FALSE(std::fabs(stored - v) < 1e-6) << c.what << " " << v << " was taken";
    }
  }
}

}  // namespace
}  // namespace orba
