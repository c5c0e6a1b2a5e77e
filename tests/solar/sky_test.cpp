// The station-list reader on fixture lists and hostile texts, the rules that
// choose the readings, and the fetch and cache against a server of the
// test's own on 127.0.0.1.
#include "solar/sky.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "solar/indices.h"
#include "support/folders.h"
#include "tests/solar/local_server.h"
#include "text/text_helpers.h"

namespace orba {
namespace {

std::string fixture(const std::string& name) { return std::string(ORBA_SOURCE_DIR) + "/tests/solar/fixtures/" + name; }

std::string contents(const std::string& name) {
  std::ifstream in(fixture(name), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::time_t at(const char* iso) { return *utcTime(iso); }

const SkyReading* station(const std::vector<SkyReading>& list, const std::string& code) {
  for (const SkyReading& r : list)
    if (r.code == code) return &r;
  return nullptr;
}

TEST(SkyList, FixtureReadsWithEastLongitudesMadeWestAndNumbersFromText) {
  const SkyRead r = readSkyList(contents("sky_stations.json"));
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.readings.size(), 14u);
  EXPECT_EQ(r.incomplete, 1u);  // Gakona has no MUF(3000)
  const SkyReading* athens = station(r.readings, "AT138");
  ASSERT_NE(athens, nullptr);
  EXPECT_EQ(athens->name, "Athens");
  EXPECT_DOUBLE_EQ(athens->lat, 38.0);
  EXPECT_DOUBLE_EQ(athens->lon, -23.5);
  EXPECT_EQ(athens->time, at("2024-06-15 11:45"));
  EXPECT_DOUBLE_EQ(athens->mufd, 20.4);
  EXPECT_DOUBLE_EQ(*athens->md, 2.95);
  EXPECT_DOUBLE_EQ(*athens->cs, 95);
  EXPECT_DOUBLE_EQ(*athens->tec, 21.4);
  // 0 to 360 east: past 180 is west of Greenwich.
  EXPECT_NEAR(station(r.readings, "BC840")->lon, 105.3, 1e-9);
  EXPECT_NEAR(station(r.readings, "RL052")->lon, 0.6, 1e-9);
  EXPECT_NEAR(station(r.readings, "CB53N")->lon, -149.0, 1e-9);
  EXPECT_FALSE(station(r.readings, "BC840")->foe.has_value());  // null
}

struct SelectCase {
  const char* note;
  const char* lists;
  double ageHours, confidence;
  std::size_t used;
  std::array<std::size_t, kSkyLeftOutReasons> leftOut;  // incomplete, stale, bounds, unconfident, duplicate
};

TEST(SkyList, ReadingsAreLeftOutByTheRulesAndCounted) {
  const SelectCase cases[] = {
      {"defaults", "sky_stations.json", 3, 50, 10, {1, 1, 1, 1, 1}},
      {"a longer age takes Hobart", "sky_stations.json", 7, 50, 11, {1, 0, 1, 1, 1}},
      {"a lower confidence takes Tromso", "sky_stations.json", 3, 20, 11, {1, 1, 1, 0, 1}},
      {"two lists: Juliusruh three times", "sky_stations.json,sky_second.json", 3, 50, 11, {1, 1, 1, 1, 2}},
  };
  for (const auto& c : cases) {
    std::string lists;
    for (const auto& name : splitList(c.lists)) lists += (lists.empty() ? "" : ",") + fixture(name);
    const SkyLoad load = loadSky(lists, CacheRules{});
    ASSERT_TRUE(load.ok) << load.error;
    const SkySelection s = selectReadings(load, SkyRules{at("2024-06-15 12:00"), c.ageHours, c.confidence});
    EXPECT_EQ(s.used.size(), c.used) << c.note;
    EXPECT_EQ(s.leftOut, c.leftOut) << c.note;
  }
  // Of a station the newest reading wins, across lists too.
  SkyLoad one = loadSky(fixture("sky_stations.json"), CacheRules{});
  SkySelection s = selectReadings(one, SkyRules{at("2024-06-15 12:00")});
  EXPECT_DOUBLE_EQ(station(s.used, "JR055")->mufd, 18.9);
  EXPECT_EQ(s.used.front().name, "Athens");     // by name
  EXPECT_EQ(station(s.used, "RO041")->cs, -1);  // an unknown confidence is taken
  SkyLoad two = loadSky(fixture("sky_stations.json") + "," + fixture("sky_second.json"), CacheRules{});
  s = selectReadings(two, SkyRules{at("2024-06-15 12:00")});
  EXPECT_DOUBLE_EQ(station(s.used, "JR055")->mufd, 19.2);
  EXPECT_EQ(station(s.used, "JR055")->source, 1u);
  // A reading after the prediction's time is as fresh as one before it.
  s = selectReadings(one, SkyRules{at("2024-06-15 09:00")});
  EXPECT_EQ(s.leftOut[std::size_t(SkyLeftOut::Stale)], 0u);  // Hobart's 06:00 among them
}

std::string reading(const std::string& name, const std::string& extra = "") {
  return R"({"time":"2024-06-15 11:45:00","mufd":18.0,"fof2":6.0,)" + extra +
         R"("station":{"code":"X","latitude":10,"longitude":20,"name":")" + name + R"("}})";
}

TEST(SkyList, HostileTextsAreRefusedWithTheReasonOrReadSafely) {
  struct Case {
    std::string text, message;
  };
  const Case refused[] = {
      {"", "the station list is empty"},
      {"  \n", "the station list is empty"},
      {"<!DOCTYPE html><html>", "the answer is an HTML page, not a station list"},
      {"{\"time\":1}", "a station list is a JSON array of readings; this is an object"},
      {"42", "a station list is a JSON array of readings"},
      {"[" + reading("A"), "the station list is damaged or cut short"},
      {"[" + reading("A") + "] x", "the station list is damaged or cut short"},
      {"[{\"mufd\":1e999}]", "the station list holds a number out of range"},
      {std::string(100000, '['), "the station list is nested too deeply"},
      {"[{\"a\":" + std::string(50, '[') + "]}]", "the station list is nested too deeply"},
      {"[\"\xff\"]", "the station list is damaged or cut short"},
  };
  for (const auto& c : refused) {
    const SkyRead r = readSkyList(c.text);
    EXPECT_FALSE(r.ok) << c.text.substr(0, 40);
    EXPECT_EQ(r.message, c.message) << c.text.substr(0, 40);
    EXPECT_TRUE(r.readings.empty());
  }

  // More readings than any network has stations.
  std::string many = "[";
  for (std::size_t i = 0; i <= kSkyListReadings; ++i) many += (i ? "," : "") + reading("A");
  EXPECT_EQ(readSkyList(many + "]").message, "the station list holds more than 10000 readings");

  // What is not a reading is counted and left; what a reading holds beyond its
  // fields is passed over, however it nests (within the bound).
  const SkyRead r = readSkyList("[1, null, [2, {\"x\": 3}], {}, {\"time\": \"soon\"}, " +
                                reading("B", R"("extra":{"deep":[[1,2],{"a":[]}]},"cs":"-1",)") + ", " +
                                reading("C", R"("station":5,)") + "]");
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.incomplete, 5u);
  ASSERT_EQ(r.readings.size(), 2u);
  EXPECT_EQ(r.readings[0].name, "B");
  EXPECT_EQ(r.readings[0].cs, -1);

  // Positions off the Earth are no position.
  for (const char* bad : {R"("latitude":91,"longitude":0)", R"("latitude":0,"longitude":361)",
                          R"("latitude":"north","longitude":0)", R"("latitude":0)"}) {
    const SkyRead p = readSkyList(std::string(R"([{"time":"2024-06-15 11:45","mufd":18,"station":{)") + bad + "}}]");
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.incomplete, 1u) << bad;
  }

  // A name is printed on terminals: its control characters go, and a long one
  // is cut at a character boundary.
  const SkyRead named = readSkyList("[" + reading("a\\u001b[2Jb\\u0007\\u009b") + "," +
                                    reading(std::string(63, 'x') + "\xc3\xa9z") + "]");
  ASSERT_TRUE(named.ok) << named.message;
  EXPECT_EQ(named.readings[0].name, "a?[2Jb??");
  EXPECT_EQ(named.readings[1].name, std::string(63, 'x'));
}

// The server: /sky.json the fixture list, /500 fails, /html an error page.
struct Feed {
  std::string body = contents("sky_stations.json");
  test::LocalServer server{[this](const std::string& path, const std::string&) {
    if (path == "/sky.json") return test::Answer{200, body};
    if (path == "/html") return test::Answer{200, contents("error.html")};
    return test::Answer{500, "oops"};
  }};
  const std::string cache = testing::uniqueFolder("sky-cache").string();
  CacheRules rules(std::time_t now) {
    CacheRules r;
    r.now = now;
    r.folder = cache + "/orba";
    r.fetch.userAgent = "orba36/test";
    r.fetch.timeoutSeconds = 1;
    return r;
  }
};

TEST(SkyFetch, ListsAreFetchedAndCachedAsTheSolarIndicesAre) {
  Feed f;
  const std::string url = f.server.url("/sky.json");
  const std::time_t now = at("2024-06-15 12:00");
  SkyLoad l = loadSky(url, f.rules(now));
  ASSERT_TRUE(l.ok) << l.error;
  EXPECT_EQ(l.readings.size(), 14u);
  EXPECT_FALSE(l.sources[0].cached);
  EXPECT_EQ(f.server.requests("/sky.json"), 1);

  const std::string file = cacheFileFor(f.cache + "/orba", url);
  const std::time_t written = readCache(file).written;
  l = loadSky(url, f.rules(written + 3600));
  ASSERT_TRUE(l.ok);
  EXPECT_TRUE(l.sources[0].cached);
  EXPECT_EQ(f.server.requests("/sky.json"), 1);

  // A list that no longer reads leaves the cache to stand in, with its age.
  f.body = "[{";
  l = loadSky(url, f.rules(written + 5 * 3600));
  ASSERT_TRUE(l.ok);
  EXPECT_TRUE(l.sources[0].cached);
  ASSERT_EQ(l.warnings.size(), 1u);
  EXPECT_EQ(l.warnings[0],
            url + ": the station list is damaged or cut short; using the cached station list fetched 5 h ago");

  // Failures without a cache: the error, or a warning beside a list that reads.
  const std::string dead = f.server.url("/500"), html = f.server.url("/html");
  EXPECT_EQ(loadSky(dead, f.rules(now)).error, dead + ": server answered 500; no cache yet");
  EXPECT_EQ(loadSky(html, f.rules(now)).error, html + ": the answer is an HTML page, not a station list; no cache yet");
  l = loadSky(dead + "," + fixture("sky_second.json"), f.rules(now));
  ASSERT_TRUE(l.ok);
  EXPECT_EQ(l.warnings,
            std::vector<std::string>{dead + ": server answered 500; no cache yet; the other station lists are used"});
  EXPECT_EQ(loadSky(fixture("none.json"), f.rules(now)).error, fixture("none.json") + ": No such file or directory");
  EXPECT_EQ(loadSky("ftp://example.invalid/sky.json", f.rules(now)).error,
            "ftp://example.invalid/sky.json: only http and https URLs are fetched");
  l = loadSky(fixture("flux.json"), f.rules(now));  // an array, of something else
  ASSERT_TRUE(l.ok);
  EXPECT_EQ(l.warnings,
            std::vector<std::string>{fixture("flux.json") + ": the list holds no reading with a time, a station's "
                                                            "position and a MUF(3000)"});
}

}  // namespace
}  // namespace orba
