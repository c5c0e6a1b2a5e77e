// --sky beside calc, chart and bands, the now-cast, and orba36 sky: the
// outputs without the sky are unchanged beneath its lines, the now-cast far
// from every station is the effective index alone, and the refusals.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>

#include "cli/command_line.h"
#include "support/command_run.h"
#include "support/folders.h"
#include "tests/solar/local_server.h"

namespace orba {
namespace {

using nlohmann::json;
using testing::Result;
using testing::run;

using testing::solarFixture;
using testing::with;

// The flux given here differs from the effective 160 that the station list leads to, so the tests
// can tell the two apart. The map test looks for the element "150" to replace it, so it must stay
// a separate argument with exactly this text.
const std::vector<std::string> kWhen = {"--date", "2024-06-15", "--time", "12:00", "--flux", "150"};
// London to Boulder: control points near Boulder and Chilton.
const std::vector<std::string> kPath = {"--local", "51,0", "--remote", "40,105"};
// Across the South Atlantic, out of every station's reach.
const std::vector<std::string> kFarPath = {"--local", "-30,20", "--remote", "-20,-10"};

// The path's options a subcommand takes: bands goes to its prefixes from the local site.
std::vector<std::string> pathOf(const char* sub, const std::vector<std::string>& path) {
  // Keeps the first two elements, "--local" and its value, so a path must name the local site
  // first.
  return std::string(sub) == "bands" ? std::vector<std::string>(path.begin(), path.begin() + 2) : path;
}

// Drops the given number of lines from the front. Where no newline is left, npos + 1 wraps to 0
// and the search starts again at the beginning, so the text must have at least that many lines.
std::string afterLines(const std::string& text, int lines) {
  std::size_t at = 0;
  for (int i = 0; i < lines; ++i) at = text.find('\n', at) + 1;
  return text.substr(at);
}

// The output beneath the sky's lines.
std::string beneathSky(const std::string& text) {
  // Skips leading lines only and stops at the first that starts otherwise. "Sky" covers both the
  // "Sky: 10 stations" line and the "Sky at control point" lines. Each of these must end in a
  // newline, or the position wraps to 0.
  std::size_t at = 0;
  while (text.compare(at, 3, "Sky") == 0 || text.compare(at, 8, "Now-cast") == 0) at = text.find('\n', at) + 1;
  return text.substr(at);
}

// Runs each subcommand with and without --sky, as text and as JSON, takes the sky's part away and
// expects the remainder to be equal.
TEST(SkyOption, TheSkyStandsBesideOutputsThatAreOtherwiseUnchanged) {
  const auto dir = testing::freshFolder();
  const std::string list = solarFixture("sky_stations.json");
  for (const char* sub : {"calc", "chart", "bands"}) {
    const std::vector<std::string> base = with(with({sub}, kWhen), pathOf(sub, kPath));
    const Result plain = run(base, dir), sky = run(with(base, {"--sky", list}), dir);
    ASSERT_EQ(sky.status, 0) << sub << sky.err;
    // Neither --sky-age nor --sky-confidence is given, so the line shows the limits in force
    // without them. The list has one entry for each reason to leave a station out, which makes the
    // 5.
    EXPECT_EQ(sky.out.substr(0, sky.out.find('\n')),
              "Sky: 10 stations from " + list +
                  " for 2024-06-15 12:00 UTC (within 3 h, confidence 50 % or unknown); 5 left out: 1 incomplete, 1 "
                  "stale, 1 out of bounds, 1 low confidence, 1 duplicate")
        << sub;
    EXPECT_EQ(beneathSky(sky.out), plain.out) << sub;
    const Result pj = run(with(base, {"--json"}), dir), sj = run(with(base, {"--json", "--sky", list}), dir);
    json j = json::parse(sj.out);
    // A copy, so it still holds the sky's part after the key is erased from j below.
    const json s = j["inputs"]["sky"];
    EXPECT_EQ(s["stations"], 10) << sub;
    EXPECT_EQ(s["left_out"], json::parse(R"({"incomplete":1,"stale":1,"out_of_bounds":1,"low_confidence":1,
                                             "duplicate":1})"));
    if (std::string(sub) == "bands") {
      // The control points of each prefix's path, each saying which.
      EXPECT_NE(sky.out.find("Sky at control point 51.3 N 0 W (to G): model MUF(3000) 19.5 MHz; Chilton 49 km away "
                             "measured 18.9 MHz, 15 min from the prediction's time\n"),
                std::string::npos)
          << sky.out;
      std::set<std::string> to;
      // A point without "to" goes in as an empty string, so the count of "" below shows that none
      // lacks its prefix. The set counts a prefix once however many control points its path has.
      for (const json& point : s["control_points"]) to.insert(point.value("to", ""));
      EXPECT_EQ(to.size(), 15u);
      EXPECT_EQ(to.count(""), 0u);
    } else {
      // Three control points, the one near Boulder named with it.
      EXPECT_NE(sky.out.find("Sky at control point 48.1 N 93.9 W: model MUF(3000) 15.0 MHz; Boulder 1277 km away "
                             "measured 15.6 MHz, 8 min from the prediction's time\n"),
                std::string::npos)
          << sky.out;
      EXPECT_NE(sky.out.find("no fresh station within 1500 km"), std::string::npos);
      // One path has three control points. Boulder at 1277 km is within the 1500 km reach of the
      // first; the second has no station in reach, which the JSON gives as null rather than by
      // leaving the key out.
      ASSERT_EQ(s["control_points"].size(), 3u);
      EXPECT_EQ(s["control_points"][0]["station"]["code"], "BC840");
      EXPECT_EQ(s["control_points"][0]["station"]["distance_km"], 1277);
      EXPECT_TRUE(s["control_points"][1]["station"].is_null());
    }
    // With this key gone the two documents must be equal, so --sky may neither add another key nor
    // change a predicted value.
    j["inputs"].erase("sky");
    EXPECT_EQ(j, json::parse(pj.out)) << sub;
  }
}

// Far from every station the local correction is 1 at every control point:
// the now-cast is then the prediction at the effective index, to the bit.
TEST(SkyOption, ANowcastOutOfEveryStationsReachIsTheEffectiveIndexAlone) {
  const auto dir = testing::freshFolder();
  const std::string list = solarFixture("sky_stations.json");
  for (const char* sub : {"calc", "chart", "bands"}) {
    const std::vector<std::string> base = with(with({sub}, kWhen), pathOf(sub, kFarPath));
    const Result now = run(with(base, {"--sky", list, "--nowcast"}), dir);
    ASSERT_EQ(now.status, 0) << now.err;
    // The line about the sky comes first and the now-cast's second, so one line is dropped to
    // reach it.
    const std::string line = afterLines(now.out, 1);
    EXPECT_EQ(line.substr(0, line.find('\n')),
              "Now-cast: effective flux 160 from 10 stations, rms 15 % (150 as given); local foF2 correction from "
              "the stations within 1500 km")
        << sub;
    // The reference run has no --sky and is given the effective flux outright. It spells out the
    // date and time instead of using kWhen, which would bring a --flux 150 as well.
    const Result at160 = run(
        with(with({sub}, pathOf(sub, kFarPath)), {"--date", "2024-06-15", "--time", "12:00", "--flux", "160"}), dir);
    EXPECT_EQ(beneathSky(now.out), at160.out) << sub;

    const json j = json::parse(run(with(base, {"--sky", list, "--nowcast", "--json"}), dir).out);
    // The flux among the inputs is the one the prediction used, 160; the user's 150 survives only
    // under "nowcast".
    EXPECT_EQ(j["inputs"]["nowcast"]["given"], 150);
    EXPECT_EQ(j["inputs"]["nowcast"]["effective"], 160);
    EXPECT_EQ(j["inputs"]["flux"], 160);
  }
  // Near the stations the local correction moves the prediction further.
  const std::vector<std::string> calc = with(with({"calc"}, kWhen), kPath);
  const Result near = run(with(calc, {"--sky", list, "--nowcast"}), dir);
  const Result at160 =
      run(with(with({"calc"}, kPath), {"--date", "2024-06-15", "--time", "12:00", "--flux", "160"}), dir);
  EXPECT_NE(beneathSky(near.out), at160.out);
  // The inequality alone would pass for any change, so the corrected MUF is pinned too.
  EXPECT_NE(near.out.find("MUF 14.43 MHz"), std::string::npos) << near.out;
}

// dx: the sky's lines ahead of the list as it was; the now-cast far from every
// station is the list at the effective index, near them it moves further.
TEST(SkyOption, DxTakesTheSkyAndTheNowcast) {
  const auto dir = testing::freshFolder();
  const std::string list = solarFixture("sky_stations.json");
  const std::vector<std::string> dx = with(with({"dx"}, kWhen), {"--prefix", "G,ZS", "--local", "-30,20"});
  const Result plain = run(dx, dir), sky = run(with(dx, {"--sky", list}), dir);
  ASSERT_EQ(sky.status, 0) << sky.err;
  // rfind with position 0 can match only at the start, so this checks that the sky's line comes
  // first.
  EXPECT_EQ(sky.out.rfind("Sky: 10 stations from ", 0), 0u);
  EXPECT_EQ(beneathSky(sky.out), plain.out);
  const json j = json::parse(run(with(dx, {"--sky", list, "--nowcast", "--json"}), dir).out);
  EXPECT_EQ(j["inputs"]["sky"]["stations"], 10);
  EXPECT_EQ(j["inputs"]["nowcast"]["effective"], 160);

  // Only ZS is asked for here: a path to G could bring a control point within reach of Chilton,
  // and the list would then differ from the one at flux 160.
  std::vector<std::string> at160 =
      with({"dx", "--date", "2024-06-15", "--time", "12:00", "--flux", "160"}, {"--prefix", "ZS", "--local", "-30,20"});
  const std::vector<std::string> far = with(with({"dx"}, kWhen), {"--prefix", "ZS", "--local", "-30,20"});
  EXPECT_EQ(beneathSky(run(with(far, {"--sky", list, "--nowcast"}), dir).out), run(at160, dir).out);
  // From London to G the stations are in reach, so the same comparison must now fail.
  const std::vector<std::string> near = with(with({"dx"}, kWhen), {"--prefix", "G", "--local", "51,0"});
  at160 =
      with({"dx", "--date", "2024-06-15", "--time", "12:00", "--flux", "160"}, {"--prefix", "G", "--local", "51,0"});
  EXPECT_NE(beneathSky(run(with(near, {"--sky", list, "--nowcast"}), dir).out), run(at160, dir).out);
}

// The map marks the stations with their MUF(3000), says so in its legend and
// lists them in its heading; the map itself is the same.
TEST(SkyOption, TheMapMarksTheStationsWithTheirMuf) {
  const auto dir = testing::freshFolder();
  // Without colour there are no escape codes in the text to break up the strings searched for
  // below.
  const std::vector<std::string> map = with(with({"map"}, kWhen), {"--grid", "10", "--local", "51,0", "--no-color"});
  const std::string list = solarFixture("sky_stations.json");
  const Result plain = run(map, dir), sky = run(with(map, {"--sky", list}), dir);
  ASSERT_EQ(sky.status, 0) << sky.err;
  // The heading wraps, so the line break and indent between Canberra and its value belong to the
  // expected text.
  EXPECT_NE(sky.out.find("Ionosonde stations, measured MUF(3000) MHz: Athens 20.4, Boulder 15.6, Canberra\n  13.0,"),
            std::string::npos)
      << sky.out;
  EXPECT_NE(sky.out.find("** ionosonde stations (MUF(3000), MHz)"), std::string::npos);
  EXPECT_EQ(plain.out.find("ionosonde"), std::string::npos);
  const json j = json::parse(run(with(map, {"--sky", list, "--json"}), dir).out);
  EXPECT_EQ(j["inputs"]["sky"]["marks"].size(), 10u);
  // The marks are listed under the inputs; the computed points must be the same as without the
  // stations.
  EXPECT_EQ(j["points"], json::parse(run(with(map, {"--json"}), dir).out)["points"]);
  const Result csv = run(with(map, {"--sky", list, "--csv"}), dir);
  // In CSV the sky's line is turned into a comment line starting with "#", ahead of the data.
  EXPECT_EQ(csv.out.rfind("# Sky: 10 stations from", 0), 0u) << csv.out.substr(0, 100);

  // The now-cast on a map: far from every station, the map at the effective
  // index; over Europe, further moved by the local correction.
  const std::vector<std::string> south =
      with(with({"map"}, kWhen), {"--grid", "5", "--local", "-30,20", "--region", "-50,-30,30,-10", "--json"});
  json now = json::parse(run(with(south, {"--sky", list, "--nowcast"}), dir).out);
  EXPECT_EQ(now["inputs"]["nowcast"]["effective"], 160);
  std::vector<std::string> at160 = south;
  // Replaces the flux in place, so the reference run differs from the now-cast only in its flux
  // and the options left out. The element must be there: otherwise find returns the end and the
  // index lies past the last argument.
  at160[std::find(at160.begin(), at160.end(), "150") - at160.begin()] = "160";
  // Only the points are compared, since the inputs differ by the sky and the now-cast.
  EXPECT_EQ(now["points"], json::parse(run(at160, dir).out)["points"]);
  // Latitudes 35 to 60 N and longitudes 10 W to 25 E, west counting as positive.
  std::vector<std::string> europe = with(map, {"--json", "--region", "35,60,10,-25"});
  now = json::parse(run(with(europe, {"--sky", list, "--nowcast"}), dir).out);
  europe[std::find(europe.begin(), europe.end(), "150") - europe.begin()] = "160";
  EXPECT_NE(now["points"], json::parse(run(europe, dir).out)["points"]);
}

TEST(SkyCommand, ListsTheStationsBesideTheModelWithTheSummaryAndTheCheck) {
  const auto dir = testing::freshFolder();
  const std::string list = solarFixture("sky_stations.json");
  const Result r = run(with(with({"sky"}, kWhen), {"--sky", list, "--check"}), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  // The last column is model over measured: for Athens 27.7 / 20.4 = 1.36. The middle two of the
  // ten ratios are 0.95 and 0.99, hence the median 0.97; 0.75, 1.17 and 1.36 lie outside 15 %,
  // which leaves 7 of 10. The check takes the error relative to the measured value: the middle two
  // are 6.8 % at Jicamarca and 9.4 % at Kokubunji, hence 8.1 %.
  const std::string expected =
      "Station              Code   Position              Age  foF2 MUF(3000)  Model Model/measured\n"
      "Athens               AT138  38 N 23.5 E        15 min   6.9      20.4   27.7 1.36\n"
      "Boulder              BC840  40 N 105.3 W        8 min   5.1      15.6   14.8 0.95\n"
      "Canberra             CB53N  35.3 S 149 E       30 min   4.2      13.0    9.8 0.75\n"
      "Chilton              RL052  51.5 N 0.6 W       15 min   6.5      18.9   19.4 1.02\n"
      "Eglin AFB            EG931  30.5 N 86.5 W      15 min   5.6      17.4   17.4 1.00\n"
      "Jicamarca            JI91J  12 S 76.8 W        15 min   7.8      25.0   23.3 0.93\n"
      "Juliusruh            JR055  54.6 N 13.4 E      15 min   6.4      18.9   18.7 0.99\n"
      "Kokubunji            TO536  35.7 N 139.5 E     15 min   8.4      25.6   23.2 0.90\n"
      "Rome                 RO041  41.9 N 12.5 E      15 min   7.1      21.3   25.0 1.17\n"
      "Wallops Is           WP937  37.9 N 75.5 W      15 min   6.0      18.6   16.8 0.90\n"
      "Median model/measured 0.97; within 15 %: 7 of 10 (70 %)\n"
      "Leave-one-out over 10 stations, each from the other 9:\n"
      "                                         Median error Within 15 %\n"
      "Indices alone (flux 150)                        8.1 % 70 %\n"
      "Effective index                                 7.0 % 70 %\n"
      "Effective index and local correction            6.6 % 80 %\n";
  // The first line names the list by its path, which depends on where the tests run, so the
  // comparison starts beneath it.
  EXPECT_EQ(afterLines(r.out, 1), expected);

  const json j = json::parse(run(with(with({"sky"}, kWhen), {"--sky", list, "--check", "--json"}), dir).out);
  EXPECT_EQ(j["stations"].size(), 10u);
  EXPECT_EQ(j["stations"][0]["code"], "AT138");
  // Athens lies at 23.5 E: longitudes count west as positive, as they do on the command line. Its
  // age of 15 min is 0.25 h.
  EXPECT_EQ(j["stations"][0]["lon_deg"], -23.5);
  EXPECT_EQ(j["stations"][0]["age_hours"], 0.25);
  EXPECT_EQ(j["summary"]["median_ratio"], 0.97);
  EXPECT_EQ(j["summary"]["within_15_pct"], 70);
  EXPECT_EQ(j["check"]["effective_index"]["median_error_pct"], 7.0);
  // One row for each station left out in turn.
  EXPECT_EQ(j["check"]["rows"].size(), 10u);

  // With --nowcast the model is the effective index's, the check still from the given one.
  const Result n = run(with(with({"sky"}, kWhen), {"--sky", list, "--check", "--nowcast"}), dir);
  EXPECT_NE(n.out.find("Now-cast: effective flux 160"), std::string::npos);
  EXPECT_NE(n.out.find("Indices alone (flux 150)                        8.1 % 70 %\n"), std::string::npos) << n.out;

  // Another hour, with Europe some 15 % below the rest of the world.
  const Result e = run({"sky", "--date", "2024-10-10", "--time", "09:00", "--flux", "150", "--sky",
                        solarFixture("sky_europe_low.json"), "--check"},
                       dir);
  ASSERT_EQ(e.status, 0) << e.err;
  // Here the effective index does most of the work: the share within 15 % rises from 47 %, 7 of
  // 15, to all of them, whereas in the list above it stays at 70 %. The local correction then
  // lowers the median error further.
  EXPECT_NE(e.out.find("Leave-one-out over 15 stations, each from the other 14:\n"
                       "                                         Median error Within 15 %\n"
                       "Indices alone (flux 150)                       21.3 % 47 %\n"
                       "Effective index                                 8.2 % 100 %\n"
                       "Effective index and local correction            6.0 % 100 %\n"),
            std::string::npos)
      << e.out;
}

TEST(SkyCommand, AListFromAUrlAndFromOrbaSky) {
  // The cache is put into this fresh folder, so no copy kept by an earlier run can answer for the
  // server.
  const auto dir = testing::freshFolder();
  ::setenv("XDG_CACHE_HOME", dir.c_str(), 1);
  std::ifstream in(solarFixture("sky_second.json"));
  const std::string body{std::istreambuf_iterator<char>(in), {}};
  // Only /sky.json is answered with the list; any other path gets a 500. The handler refers to
  // body, which is declared first and so outlives the server.
  test::LocalServer server([&](const std::string& path, const std::string&) {
    return path == "/sky.json" ? test::Answer{200, body} : test::Answer{500, "oops"};
  });
  const Result r = run(with(with({"sky"}, kWhen), {"--sky", server.url("/sky.json")}), dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Sky: 2 stations from " + server.url("/sky.json") + " for"), std::string::npos) << r.out;

  ::setenv("ORBA_SKY", solarFixture("sky_second.json").c_str(), 1);
  // No --sky here: the list comes from ORBA_SKY, and the heading names that file just as it would
  // for the option.
  const Result env = run(with({"sky"}, kWhen), dir);
  EXPECT_NE(env.out.find("Sky: 2 stations from " + solarFixture("sky_second.json")), std::string::npos) << env.err;
  ::unsetenv("ORBA_SKY");

  // A path not fetched before, so there is no cached copy to fall back on and the server's error
  // ends the run. The status is 1, for a source that failed, not the 2 of a wrong option.
  const Result dead = run(with(with({"sky"}, kWhen), {"--sky", server.url("/gone")}), dir);
  EXPECT_EQ(dead.status, 1);
  EXPECT_EQ(dead.err, "orba36: " + server.url("/gone") + ": server answered 500; no cache yet\n");
  ::unsetenv("XDG_CACHE_HOME");
}

// Covers three outcomes: status 2 for options that are missing or out of range, 1 for a list that
// cannot be read, and 0 with a warning when a now-cast has too few stations. The first three cases
// need ORBA_SKY to be unset, as it would supply the list they lack.
TEST(SkyCommand, RefusalsNameTheOption) {
  const auto dir = testing::freshFolder();
  const std::string list = solarFixture("sky_stations.json");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {{"sky"}, 2, "orba36: sky needs --sky FILE|URL (or ORBA_SKY)\n"},
      {{"calc", "--nowcast"}, 2, "orba36: --nowcast needs --sky FILE|URL (or ORBA_SKY)\n"},
      {{"chart", "--sky-age", "2"}, 2, "orba36: --sky-age needs --sky FILE|URL (or ORBA_SKY)\n"},
      {{"calc", "--sky", list, "--sky-age", "0"},
       2,
       "orba36: --sky-age: \"0\" is not accepted; expected a number of hours from 0.25 to 24\n"},
      {{"calc", "--sky", list, "--sky-confidence", "50.5"},
       2,
       "orba36: --sky-confidence: \"50.5\" is not accepted; expected a whole per cent of confidence from 0 to 100\n"},
      {{"calc", "--sky", solarFixture("none.json")},
       1,
       "orba36: " + solarFixture("none.json") + ": No such file or directory\n"},
      {{"calc", "--sky", solarFixture("sky_second.json"), "--nowcast"},
       0,
       "orba36: warning: 2 fresh stations are too few for a now-cast (it takes 3); the prediction keeps its "
       "indices\n"},
  };
  for (const auto& c : cases) {
    // The date, time and flux go after the case's own arguments, so the subcommand stays first.
    const Result r = run(with(c.args, kWhen), dir);
    EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args.back();
    EXPECT_EQ(r.err, c.err);
    // A run that fails must leave standard output empty. The case with status 0 prints its
    // prediction there, so only its warning is checked.
    if (c.status) { EXPECT_EQ(r.out, ""); }
  }
}

}  // namespace
}  // namespace orba
