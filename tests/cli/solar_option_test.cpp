// --solar on the prediction subcommands: the indices of a product are used as
// the options would give them, the heading says where they came from, and a
// failure is one line with exit status 1.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/command_line.h"
#include "solar/fetch.h"
#include "solar/solar.h"
#include "support/command_run.h"
#include "support/folders.h"
#include "tests/solar/local_server.h"
#include "text/clock.h"

namespace orba {
namespace {

using nlohmann::json;

using testing::Result;
using testing::run;

using testing::solarFixture;
using testing::with;

const std::vector<std::string> kWhen = {"--date", "2026-12-24", "--time", "14:30"};

// The bulletin's flux 186 and A index 7 give the output of --flux 186
// --a-index 7, after one heading line; in JSON under a "solar" key.
TEST(SolarOption, IndicesOfTheBulletinActAsTheOptionsWouldWithAHeading) {
  const auto dir = testing::freshFolder();
  for (const char* sub : {"calc", "chart", "bands", "dx"}) {
    for (bool asJson : {false, true}) {
      std::vector<std::string> base = with({sub}, kWhen);
      if (std::string(sub) == "dx") base = with(base, {"--prefix", "G,VK"});
      if (asJson) base.push_back("--json");
      const Result given = run(with(base, {"--flux", "186", "--a-index", "7"}), dir);
      const Result solar = run(with(base, {"--solar", solarFixture("wwv_today.txt")}), dir);
      ASSERT_EQ(solar.status, 0) << sub << solar.err;
      if (!asJson) {
        const auto nl = solar.out.find('\n');
        // The age at the end depends on the clock.
        EXPECT_EQ(solar.out.substr(0, solar.out.find(" UTC (") + 6),
                  "Solar indices: flux 186, A index 7, K index 3 from bulletin " + solarFixture("wwv_today.txt") +
                      ", issued 2026-12-24 12:05 UTC (")
            << sub;
        EXPECT_EQ(solar.out.substr(nl + 1), given.out) << sub;
        continue;
      }
      json j = json::parse(solar.out), g = json::parse(given.out);
      // The last key of the inputs, as the README says.
      const auto inputs = nlohmann::ordered_json::parse(solar.out)["inputs"];
      EXPECT_EQ(std::prev(inputs.end()).key(), "solar") << sub;
      const json s = j["inputs"]["solar"];
      EXPECT_EQ(s["flux"], 186) << sub;
      EXPECT_EQ(s["a_index"], 7) << sub;
      EXPECT_EQ(s["sources"][0]["issued"], "2026-12-24 12:05 UTC") << sub;
      EXPECT_EQ(s["sources"][0]["indices"], json::parse(R"(["flux","a_index","k_index"])")) << sub;
      // Everything else is as the options would have made it.
      j["inputs"].erase("solar");
      EXPECT_EQ(j, g) << sub;
    }
  }
}

// The one-minute K product gives the K index beside another product's flux.
TEST(SolarOption, TheOneMinuteKProductGivesTheKIndex) {
  const auto dir = testing::freshFolder();
  const Result r = run(
      with({"bands", "--json"}, with(kWhen, {"--solar", solarFixture("kp_1m.json") + "," + solarFixture("flux.json")})),
      dir);
  ASSERT_EQ(r.status, 0) << r.err;
  const json solar = json::parse(r.out)["inputs"]["solar"];
  EXPECT_EQ(solar["k_index"], 5);
  EXPECT_EQ(solar["sources"][0]["product"], "one-minute K-index JSON");
  EXPECT_EQ(solar["sources"][0]["issued"], "2026-12-24 11:59 UTC");
}

// The map has its own heading: the line goes into it, and into the "inputs".
TEST(SolarOption, TheMapNamesTheIndicesInItsHeadingAndInputs) {
  const auto dir = testing::freshFolder();
  const auto base = with({"map", "--grid", "10"}, kWhen);
  const Result given = run(with(base, {"--json", "--flux", "186", "--a-index", "7"}), dir);
  const Result solar = run(with(base, {"--json", "--solar", solarFixture("wwv_today.txt")}), dir);
  ASSERT_EQ(solar.status, 0) << solar.err;
  json j = json::parse(solar.out);
  EXPECT_EQ(j["inputs"]["solar"]["flux"], 186);
  j["inputs"].erase("solar");
  EXPECT_EQ(j, json::parse(given.out));
  const Result text = run(with(base, {"--no-color", "--solar", solarFixture("wwv_today.txt")}), dir);
  EXPECT_NE(text.out.find("\nSolar indices: flux 186, A index 7"), std::string::npos) << text.out;
}

TEST(SolarOption, ExplicitOptionsWinAndTheEnvironmentStandsForTheOption) {
  const auto dir = testing::freshFolder();
  const auto base = with({"calc", "--json"}, kWhen);
  const Result given = run(with(base, {"--flux", "150", "--a-index", "7"}), dir);
  const Result both = run(with(base, {"--solar", solarFixture("wwv_today.txt"), "--flux", "150"}), dir);
  ASSERT_EQ(both.status, 0) << both.err;
  json j = json::parse(both.out);
  EXPECT_EQ(j["pass1"], json::parse(given.out)["pass1"]);
  EXPECT_TRUE(j["inputs"]["solar"]["flux"].is_null());
  EXPECT_NE(j["inputs"]["solar"]["heading"].get<std::string>().find("--flux as given"), std::string::npos);

  // K only (the K-index JSON): the A index is the program's conversion of K 3.
  const Result k = run(with(base, {"--solar", solarFixture("kp_objects.json")}), dir);
  const Result kGiven = run(with(base, {"--k-index", "3"}), dir);
  EXPECT_EQ(json::parse(k.out)["pass1"], json::parse(kGiven.out)["pass1"]);

  ::setenv("ORBA_SOLAR", solarFixture("wwv_today.txt").c_str(), 1);
  const Result env = run(with(base, {}), dir);
  ::unsetenv("ORBA_SOLAR");
  EXPECT_EQ(json::parse(env.out)["inputs"]["solar"]["flux"], 186);
}

// A file name that is not UTF-8 (Latin-1 "météo.txt") is put into the JSON
// with U+FFFD for its bytes, by every subcommand and from the environment
// too; it once ended every --json run with the serializer's error.
TEST(SolarOption, ANameThatIsNotUtf8IsReplacedInTheJson) {
  const auto dir = testing::freshFolder();
  const std::string solar = (dir / "m\xe9t\xe9o.txt").string(), log = (dir / "l\xf6g.adi").string();
  std::filesystem::copy_file(solarFixture("wwv_today.txt"), solar);
  std::ofstream(log) << "<CALL:6>JA1ABC <BAND:3>20m <EOR>\n";
  const std::string replaced = "m\xef\xbf\xbdt\xef\xbf\xbdo.txt";
  for (const auto& args : std::vector<std::vector<std::string>>{{"calc"},
                                                                {"chart", "--remote", "35.7,-139.7"},
                                                                {"bands"},
                                                                {"map", "--grid", "10"},
                                                                {"dx", "--needed", log, "--next", "1"}}) {
    const Result r = run(with(with(args, {"--json", "--solar", solar}), kWhen), dir);
    ASSERT_EQ(r.status, 0) << args[0] << ": " << r.err;
    const json j = json::parse(r.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << args[0];
    EXPECT_NE(j["inputs"]["solar"].dump().find(replaced), std::string::npos) << args[0];
  }
  ::setenv("ORBA_SOLAR", solar.c_str(), 1);
  const Result env = run(with({"calc", "--json"}, kWhen), dir);
  ::unsetenv("ORBA_SOLAR");
  ASSERT_EQ(env.status, 0) << env.err;
  EXPECT_NE(env.out.find(replaced), std::string::npos);
}

// --solar standard: the three public products, here as a fetch of a minute
// ago left them in the cache (the test fetches nothing).
TEST(SolarOption, StandardStandsForTheThreePublicProducts) {
  const auto dir = testing::freshFolder();
  const std::string cache = (dir / "cache").string();
  ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  const char* bodies[] = {"wwv_today.txt", "flux.json", "kp_arrays.json"};
  static_assert(std::size(bodies) == std::size(kStandardSolarSources));
  std::filesystem::create_directories(cache + "/orba");
  for (std::size_t n = 0; n < std::size(bodies); ++n) {
    const std::string kept = cacheFileFor(cache + "/orba", kStandardSolarSources[n]);
    std::filesystem::copy_file(solarFixture(bodies[n]), kept);
    const utimbuf fetched{wallClock() - 60, wallClock() - 60};
    ASSERT_EQ(::utime(kept.c_str(), &fetched), 0);
  }
  const Result standard = run(with({"calc", "--json", "--solar", "standard"}, kWhen), dir);
  // Among other sources, in its place.
  const Result among = run(with({"calc", "--json", "--solar", "standard, " + solarFixture("kp_1m.json")}, kWhen), dir);
  ::unsetenv("XDG_CACHE_HOME");
  ASSERT_EQ(standard.status, 0) << standard.err;
  const json solar = json::parse(standard.out)["inputs"]["solar"];
  ASSERT_EQ(solar["sources"].size(), 3u) << solar.dump();
  for (std::size_t n = 0; n < std::size(bodies); ++n) {
    EXPECT_EQ(solar["sources"][n]["source"], kStandardSolarSources[n]);
    EXPECT_EQ(solar["sources"][n]["cached"], true);
  }
  EXPECT_EQ(solar["flux"], 187);  // the flux JSON's noon reading is the newest
  ASSERT_EQ(among.status, 0) << among.err;
  const json four = json::parse(among.out)["inputs"]["solar"]["sources"];
  ASSERT_EQ(four.size(), 4u);
  EXPECT_EQ(four[0]["source"], kStandardSolarSources[0]);
  EXPECT_EQ(four[3]["source"], solarFixture("kp_1m.json"));
}

TEST(SolarOption, UnusableIndicesEndWithOneLineAndStatusOne) {
  const auto dir = testing::freshFolder();
  ::setenv("XDG_CACHE_HOME", dir.c_str(), 1);
  test::LocalServer server([](const std::string&, const std::string&) { return test::Answer{500, "oops"}; });
  struct Case {
    std::string source, message;
  };
  const Case cases[] = {
      {solarFixture("flux_9999.json"), solarFixture("flux_9999.json") +
                                           ": the solar flux 9999 is outside the accepted 64 to 362 (reading of "
                                           "2026-12-24 17:00 UTC)"},
      {solarFixture("empty.txt"), solarFixture("empty.txt") + ": the answer is empty"},
      {server.url("/wwv.txt"), server.url("/wwv.txt") + ": server answered 500; no cache yet"},
  };
  for (const auto& c : cases) {
    const Result r = run(with({"bands", "--solar", c.source}, kWhen), dir);
    EXPECT_EQ(r.status, 1) << c.source;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "orba36: " + c.message + "\n");
  }
  ::unsetenv("XDG_CACHE_HOME");
  // Old indices are used, with a warning.
  const Result old = run(with({"calc", "--solar", solarFixture("wwv_older.txt")}, kWhen), dir);
  EXPECT_EQ(old.status, 0);
  EXPECT_NE(old.err.find("orba36: warning: " + solarFixture("wwv_older.txt") + ": the indices were issued "),
            std::string::npos)
      << old.err;
}

}  // namespace
}  // namespace orba
