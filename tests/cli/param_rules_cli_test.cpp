// Both ends of every range as the command line takes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/command_line.h"
#include "support/folders.h"
#include "tests/settings/param_ranges.h"

namespace orba {
namespace {

using testing::endsAndBeyond;
using testing::inside;
using testing::rangeEndsOf;

// The command line's options for the value.
using Option = std::function<std::vector<std::string>(const std::string& value)>;

// Returns a maker that puts the value after the option as an argument of its own: plain("--flux")
// applied to "100" gives {"--flux", "100"}. It captures only the pointer, so the name must outlive
// it, as the string literals below do.
Option plain(const char* name) {
  return [=](const std::string& v) { return std::vector<std::string>{name, v}; };
}

// The names are the keys that the test hands to rangeEndsOf, so they must match the names in the
// table of ranges. The list is built on the first call and handed out by reference.
const std::vector<std::pair<const char*, Option>>& commandOptions() {
  static const std::vector<std::pair<const char*, Option>> kOptions = {
      {"flux", plain("--flux")},
      {"sunspot number", plain("--ssn")},
      {"A index", plain("--a-index")},
      {"K index", plain("--k-index")},
      {"frequency", plain("--freq")},
      {"power", plain("--power")},
      {"bandwidth", plain("--bandwidth")},
      {"local antenna height",
       [](const std::string& v) {
         // The height is the part after the colon; the part before it stays fixed, so only the
         // height varies.
         return std::vector<std::string>{"--local-antenna", "DI:" + v};
       }},
      {"remote antenna height",
       [](const std::string& v) {
         return std::vector<std::string>{"--remote-antenna", "TH:" + v};
       }},
      {"antipodal focusing", plain("--antipodal")},
      {"takeoff angle", plain("--takeoff")},
      {"year",
       [](const std::string& v) {
         // The month and day are fixed and valid, so the year alone decides.
         return std::vector<std::string>{"--date", v + "-12-31"};
       }},
      {"month",
       [](const std::string& v) {
         // One digit is padded to two, so 1 becomes "2000-01-01". The first day exists in every
         // month.
         return std::vector<std::string>{"--date", "2000-" + (v.size() < 2 ? "0" + v : v) + "-01"};
       }},
      {"day of December",
       [](const std::string& v) {
         return std::vector<std::string>{"--date", "2000-12-" + (v.size() < 2 ? "0" + v : v)};
       }},
      {"hour",
       [](const std::string& v) {
         // The hour goes in unpadded: 7 becomes "7:00".
         return std::vector<std::string>{"--time", v + ":00"};
       }},
      {"minute",
       [](const std::string& v) {
         // Padded to two digits, so 5 becomes "12:05".
         return std::vector<std::string>{"--time", "12:" + (v.size() < 2 ? "0" + v : v)};
       }},
      {"typed latitude",
       [](const std::string& v) {
         // The longitude stays at 10 while the latitude varies; the next entry turns this round.
         return std::vector<std::string>{"--local", v + ",10"};
       }},
      {"typed longitude",
       [](const std::string& v) {
         return std::vector<std::string>{"--local", "10," + v};
       }},
  };
  return kOptions;
}

TEST(ParamRules, TheCommandLineTakesBothEndsAndRefusesWhatLiesBeyond) {
  const auto folder = testing::freshFolder();
  for (const auto& [what, option] : commandOptions()) {
    const auto& c = rangeEndsOf(what);
    for (double v : endsAndBeyond(c)) {
      std::vector<std::string> args = {"calc"};
      for (const auto& a : option(testing::numberText(v))) args.push_back(a);
      // The date and time the case does not set.
      auto given = [&](const char* o) { return std::find(args.begin(), args.end(), o) != args.end(); };
      // The year, month and day cases bring their own --date, the hour and minute cases their own
      // --time.
      if (!given("--date")) args.insert(args.end(), {"--date", "2024-06-15"});
      if (!given("--time")) args.insert(args.end(), {"--time", "14:30"});
      std::ostringstream out, err;
      const int status = commandLine(args, out, err, folder.string());
      // A refused value ends with status 2, so a run that failed with another status does not pass
      // for a refusal.
      EXPECT_EQ(status, inside(c, v) ? 0 : 2) << c.what << " " << v << ": " << err.str();
    }
  }
}

// The gain has cases of its own: each gives the text as typed and whether it is accepted, since
// zero is refused inside the range and its ends are not taken.
TEST(ParamRules, TheCommandLineTakesAGainAboveTheLowEndBelowTheTopAndNotZero) {
  const auto folder = testing::freshFolder();
  for (const auto& g : testing::kGainCases) {
    std::ostringstream out, err;
    EXPECT_EQ(
        commandLine({"calc", "--date", "2024-06-15", "--time", "14:30", "--gain", g.text}, out, err, folder.string()),
        g.accepted ? 0 : 2)
        << g.text;
  }
}

}  // namespace
}  // namespace orba
