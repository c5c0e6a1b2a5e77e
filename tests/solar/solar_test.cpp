// The product readers on fixture files, and the fetch, retry and cache rules
// against a server of the test's own on 127.0.0.1.
#include "solar/solar.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/folders.h"
#include "tests/solar/local_server.h"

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

// Every fixture, read by the product reader its text picks.
TEST(SolarProducts, FixturesReadAsTheirProduct) {
  struct Case {
    const char* file;
    const char* product;
    int flux, a, k;  // -1: not in the product
    const char* issued;
  };
  constexpr Case cases[] = {
      {"wwv_today.txt", "bulletin", 186, 7, 3, "2026-12-24 12:05"},  // "was 3.00."
      {"wwv_older.txt", "bulletin", 112, 5, 2, "2014-06-15 12:05"},  // "was 2."
      // The newest Noon reading of 2800 MHz, written as "1.87e+002".
      {"flux.json", "flux JSON", 187, -1, -1, "2026-12-24 17:00"},
      // The newest row, wherever it stands; Kp 8.67 is K 9.
      {"kp_arrays.json", "K-index JSON", -1, -1, 9, "2024-05-10 21:00"},
      {"kp_objects.json", "K-index JSON", -1, -1, 3, "2026-12-24 06:00"},
      // The newest minute's estimated Kp 4.67 (its kp_index 4) is K 5.
      {"kp_1m.json", "one-minute K-index JSON", -1, -1, 5, "2026-12-24 11:59"},
  };
  for (auto c : cases) {
    SolarRead r = readSolarProduct(contents(c.file));
    ASSERT_TRUE(r.ok) << c.file << ": " << r.message;
    EXPECT_EQ(r.indices.product, c.product) << c.file;
    EXPECT_EQ(r.indices.flux.value_or(-1), c.flux) << c.file;
    EXPECT_EQ(r.indices.aIndex.value_or(-1), c.a) << c.file;
    EXPECT_EQ(r.indices.kIndex.value_or(-1), c.k) << c.file;
    ASSERT_TRUE(r.indices.issued) << c.file;
    EXPECT_EQ(*r.indices.issued, at(c.issued)) << c.file;
  }
}

TEST(SolarProducts, DamagedFilesAreRefusedWithTheReason) {
  struct Case {
    const char* file;
    const char* message;
  };
  constexpr Case cases[] = {
      {"wwv_no_flux_line.txt", "the bulletin has no \"Solar flux\" line"},
      {"wwv_truncated.txt", "the bulletin has no \"Solar flux\" line"},  // cut inside the number
      {"wwv_flux_9999.txt", "the solar flux 9999 is outside the accepted 64 to 362"},
      {"flux_9999.json", "the solar flux 9999 is outside the accepted 64 to 362 (reading of 2026-12-24 17:00 UTC)"},
      {"flux_truncated.json", "the JSON is damaged or cut short"},
      {"error.html", "the answer is an HTML page, not solar indices"},
      {"empty.txt", "the answer is empty"},
  };
  for (auto c : cases) {
    SolarRead r = readSolarProduct(contents(c.file));
    EXPECT_FALSE(r.ok) << c.file;
    EXPECT_EQ(r.message, c.message) << c.file;
  }
  EXPECT_EQ(readKIndexJson(R"([{"time_tag":"2026-12-24T06:00:00","Kp":9.5}])").message,
            "the K index 9.5 is outside the accepted 0 to 9 (row of 2026-12-24 06:00 UTC)");
  EXPECT_FALSE(readSolarProduct(R"({"other":1})").ok);
}

// What a hostile server or file may send: refused with a reason, never a
// crash (each of these once aborted or overflowed the stack).
TEST(SolarProducts, HostileAnswersAreRefusedNotCrashedOn) {
  const std::string wwv = contents("wwv_today.txt");
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = wwv;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  struct Case {
    std::string text;
    const char* message;
  };
  const Case cases[] = {
      {"[1e999]", "the JSON holds a number out of range"},
      {R"([{"time_tag":"2026-12-24T17:00:00","flux": 1e999}])", "the JSON holds a number out of range"},
      {std::string(100000, '['), "the JSON is nested too deeply"},
      {std::string(100000, '{'), "the JSON is nested too deeply"},
      {"[" + std::string(40, '[') + "\"flux\"" + std::string(40, ']') + "]", "the JSON is nested too deeply"},
      // A number of 309 digits and more is beyond a double.
      {replaced("Solar flux 186", "Solar flux " + std::string(400, '9')),
       "the solar flux 99999999999999999999... is outside the accepted 64 to 362"},
      {replaced("A-index 7.", "A-index 1" + std::string(320, '0') + "."),
       "the A index 10000000000000000000... is outside the accepted 0 to 400"},
      {"Solar flux " + std::string(100000, '7'), "the bulletin has no \"Solar flux\" line"},  // cut inside the number
  };
  for (const auto& c : cases) {
    SolarRead r = readSolarProduct(c.text);
    EXPECT_FALSE(r.ok) << c.text.substr(0, 60);
    EXPECT_EQ(r.message, c.message) << c.text.substr(0, 60);
  }
  // 40,000 blanks between the words and the number are read past.
  EXPECT_EQ(
      readBulletin("Solar flux" + std::string(40000, ' ') + "186 and estimated planetary A-index 7.").indices.flux,
      186);
  // A time of 100,000 blanks and digits is no time, read without recursion.
  EXPECT_FALSE(utcTime(std::string(100000, ' ') + "2026-12-24 12:00"));
  EXPECT_FALSE(
      readFluxJson(R"([{"time_tag":")" + std::string(100000, ' ') + R"(2026-12-24T17:00:00","flux":150}])").ok);
  // Within the nesting allowed, the products still read.
  EXPECT_TRUE(readSolarProduct(R"([{"time_tag":"2026-12-24T17:00:00","flux":150,"x":[[[1]]]}])").ok);
}

// A copy of a fixture issued at another time, with other values (each text
// replaced wherever it stands).
std::string variant(const std::string& name, const std::string& file,
                    const std::vector<std::pair<std::string, std::string>>& changes) {
  std::string text = contents(name);
  for (const auto& [from, to] : changes)
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  std::string path = testing::uniqueFolder("solar-variant").string() + "/" + file;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Each index from its newest reading wherever it stands on the list; the
// heading says which source gave which; the age of what is used is warned of.
TEST(SolarSources, EachIndexComesFromItsNewestReadingAndOldIndicesAreWarnedOf) {
  SolarSettings s;
  s.now = at("2026-12-24 15:00");
  const std::string today = fixture("wwv_today.txt"), kp = fixture("kp_objects.json");
  const std::string twoDaysOld = variant("wwv_today.txt", "wwv-two-days-old.txt",
                                         {{"2026 Dec 24 1205", "2026 Dec 22 1205"},
                                          {"flux 186", "flux 150"},
                                          {"A-index 7", "A-index 30"},
                                          {"was 3.00", "was 5.00"}});
  const std::string fluxFiveDaysOld =
      variant("flux.json", "flux-five-days-old.json", {{"2026-12-24T", "2026-12-19T"}, {"2026-12-23T", "2026-12-18T"}});
  const std::string fluxNewer =
      variant("flux.json", "flux-newer.json", {{"2026-12-24T17:00:00", "2026-12-24T14:00:00"}});
  const std::string kpNewer =
      variant("kp_objects.json", "kp-newer.json", {{"2026-12-24T06:00:00", "2026-12-24T13:00:00"}, {"2.67", "1.67"}});
  const std::string todayAt = ", issued 2026-12-24 12:05 UTC (2 h ago)";
  struct Case {
    std::vector<std::string> list;
    int flux, a, k;
    std::string heading;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {{today, kp},
       186,
       7,
       3,
       "flux 186, A index 7, K index 3 from bulletin " + today + todayAt + "; not used: K-index JSON " + kp +
           ", issued 2026-12-24 06:00 UTC (9 h ago)",
       {}},
      {{kpNewer, today},
       186,
       7,
       2,
       "K index 2 from K-index JSON " + kpNewer +
           ", issued 2026-12-24 13:00 UTC (2 h ago); flux 186, A index 7 from bulletin " + today + todayAt,
       {}},
      // The older bulletin, first or last, gives nothing and is warned of for nothing.
      {{today, twoDaysOld},
       186,
       7,
       3,
       "flux 186, A index 7, K index 3 from bulletin " + today + todayAt + "; not used: bulletin " + twoDaysOld +
           ", issued 2026-12-22 12:05 UTC (2 days ago)",
       {}},
      {{twoDaysOld, today},
       186,
       7,
       3,
       "flux 186, A index 7, K index 3 from bulletin " + today + todayAt + "; not used: bulletin " + twoDaysOld +
           ", issued 2026-12-22 12:05 UTC (2 days ago)",
       {}},
      {{today, fluxFiveDaysOld},
       186,
       7,
       3,
       "flux 186, A index 7, K index 3 from bulletin " + today + todayAt + "; not used: flux JSON " + fluxFiveDaysOld +
           ", issued 2026-12-19 17:00 UTC (4 days ago)",
       {}},
      {{today, fluxNewer},
       187,
       7,
       3,
       "A index 7, K index 3 from bulletin " + today + todayAt + "; flux 187 from flux JSON " + fluxNewer +
           ", issued 2026-12-24 14:00 UTC (1 h ago)",
       {}},
      // What only an old source gives is used, and its age warned of.
      {{twoDaysOld, fluxNewer},
       187,
       30,
       5,
       "A index 30, K index 5 from bulletin " + twoDaysOld +
           ", issued 2026-12-22 12:05 UTC (2 days ago); flux 187 from flux JSON " + fluxNewer +
           ", issued 2026-12-24 14:00 UTC (1 h ago)",
       {twoDaysOld + ": the indices were issued 2 days ago (2026-12-22 12:05 UTC)"}},
  };
  for (const Case& c : cases) {
    std::string list;
    for (const std::string& f : c.list) list += (list.empty() ? "" : ",") + f;
    SolarLoad l = loadSolar(list, s);
    ASSERT_TRUE(l.ok) << l.error;
    EXPECT_EQ(l.flux, c.flux) << list;
    EXPECT_EQ(l.aIndex, c.a) << list;
    EXPECT_EQ(l.kIndex, c.k) << list;
    EXPECT_EQ(solarHeading(l, s.now), "Solar indices: " + c.heading) << list;
    EXPECT_EQ(l.warnings, c.warnings) << list;
  }

  // Issued after the computer's clock: said so, never a negative age; a
  // warning when it is more than a few minutes (the clock behind, or the time misread).
  const struct {
    const char* now;
    const char* heading;
    std::size_t warnings;
  } ahead[] = {
      {"2026-12-24 12:05", "0 min ago", 0},
      {"2026-12-24 12:04", "1 min after this computer's clock", 0},
      {"2026-12-24 11:30", "35 min after this computer's clock", 1},
      {"2026-12-24 10:05", "2 h after this computer's clock", 1},
  };
  for (const auto& c : ahead) {
    s.now = at(c.now);
    SolarLoad l = loadSolar(fixture("wwv_today.txt"), s);
    ASSERT_TRUE(l.ok) << l.error;
    EXPECT_EQ(solarHeading(l, s.now), "Solar indices: flux 186, A index 7, K index 3 from bulletin " +
                                          fixture("wwv_today.txt") + ", issued 2026-12-24 12:05 UTC (" + c.heading +
                                          ")");
    ASSERT_EQ(l.warnings.size(), c.warnings) << c.now;
    if (c.warnings) {
      EXPECT_EQ(l.warnings[0], fixture("wwv_today.txt") + ": the indices were issued 2026-12-24 12:05 UTC, " +
                                   c.heading + "; is the clock right?");
    }
  }
  s.now = at("2026-12-24 15:00");

  EXPECT_EQ(loadSolar(fixture("none.txt"), s).error, fixture("none.txt") + ": No such file or directory");
  EXPECT_EQ(loadSolar("ftp://example.invalid/wwv.txt", s).error,
            "ftp://example.invalid/wwv.txt: only http and https URLs are fetched");
  EXPECT_FALSE(loadSolar(" , ", s).ok);
}

// The server: /wwv.txt needs a User-Agent (as the real one does), /500
// fails, /html is an error page with 200, /hang never answers.
struct Feed {
  std::string body = contents("wwv_today.txt");
  test::LocalServer server{[this](const std::string& path, const std::string& agent) {
    if (path == "/wwv.txt") return agent.empty() ? test::Answer{403, "no agent"} : test::Answer{200, body};
    if (path == "/html") return test::Answer{200, contents("error.html")};
    if (path == "/hang") return test::Answer{200, "", true};
    if (path == "/endless") return test::Answer{200, std::string(65536, ' '), false, std::size_t(64) << 20};
    return test::Answer{500, "oops"};
  }};
  const std::string cache = testing::uniqueFolder("solar-cache").string();
  SolarSettings settings(std::time_t now) {
    SolarSettings s;
    s.now = now;
    s.cacheFolder = cache + "/orba";
    s.fetch.userAgent = "orba36/test";
    s.fetch.timeoutSeconds = 1;
    return s;
  }
};

TEST(SolarFetch, FetchesWithAnAgentAndCachesForThreeHours) {
  Feed f;
  const std::time_t now = at("2026-12-24 13:00");
  SolarLoad l = loadSolar(f.server.url("/wwv.txt"), f.settings(now));
  ASSERT_TRUE(l.ok) << l.error;
  EXPECT_EQ(l.flux, 186);
  EXPECT_TRUE(l.warnings.empty());
  EXPECT_FALSE(l.sources[0].cached);
  EXPECT_EQ(f.server.requests("/wwv.txt"), 1);
  const std::string file = cacheFileFor(f.cache + "/orba", f.server.url("/wwv.txt"));
  ASSERT_TRUE(std::filesystem::exists(file));

  // Within three hours of the file's time the cache answers alone.
  const std::time_t written = readCache(file).written;
  l = loadSolar(f.server.url("/wwv.txt"), f.settings(written + 2 * 3600));
  ASSERT_TRUE(l.ok);
  EXPECT_TRUE(l.sources[0].cached);
  EXPECT_EQ(f.server.requests("/wwv.txt"), 1);

  // After three hours the server is asked again and the cache renewed.
  f.body = contents("wwv_older.txt");
  l = loadSolar(f.server.url("/wwv.txt"), f.settings(written + 4 * 3600));
  ASSERT_TRUE(l.ok);
  EXPECT_FALSE(l.sources[0].cached);
  EXPECT_EQ(l.flux, 112);
  EXPECT_EQ(f.server.requests("/wwv.txt"), 2);
  EXPECT_EQ(readCache(file).body, contents("wwv_older.txt"));

  // Without a User-Agent the server refuses, as the real one does.
  SolarSettings bare = f.settings(now);
  bare.fetch.userAgent.clear();
  bare.cacheFolder.clear();
  EXPECT_EQ(loadSolar(f.server.url("/wwv.txt"), bare).error,
            f.server.url("/wwv.txt") + ": server answered 403; no cache yet");
}

TEST(SolarFetch, FailuresRetryOnceThenFallBackToTheCacheOrFail) {
  Feed f;
  const std::time_t now = at("2026-12-24 13:00");
  struct Case {
    const char* path;
    const char* reason;
    int requests;  // an answer that arrives is not asked again, an error page included
  };
  constexpr Case cases[] = {
      {"/500", "server answered 500", 2},
      {"/html", "the answer is an HTML page, not solar indices", 1},
      {"/hang", "timed out after 2 s (2 tries)", 2},  // the time of both tries
      // A chunked answer has no length to refuse beforehand: cut at 4 MB, and not asked again.
      {"/endless", "the answer is larger than 4 MB, no product", 1},
  };
  for (auto c : cases) {
    const std::string url = f.server.url(c.path);
    SolarLoad l = loadSolar(url, f.settings(now));
    EXPECT_FALSE(l.ok) << c.path;
    EXPECT_EQ(l.error, url + ": " + c.reason + "; no cache yet");
    EXPECT_EQ(f.server.requests(c.path), c.requests) << c.path;

    // With an old cache of that URL, its values stand in, with their age.
    const std::string file = cacheFileFor(f.cache + "/orba", url);
    ASSERT_TRUE(writeCache(file, contents("wwv_older.txt")));
    const std::time_t written = readCache(file).written;
    l = loadSolar(url, f.settings(written + 5 * 3600));
    ASSERT_TRUE(l.ok) << c.path;
    EXPECT_EQ(l.flux, 112);
    ASSERT_GE(l.warnings.size(), 1u);
    EXPECT_EQ(l.warnings[0], url + ": " + c.reason + "; using the cached indices fetched 5 h ago");
  }
}

// A dead URL beside sources that give every index is a warning; beside
// sources that leave one out, the error.
TEST(SolarFetch, ADeadUrlIsAWarningWhenTheOthersGiveEveryIndex) {
  Feed f;
  const std::time_t now = at("2026-12-24 13:00");
  const std::string dead = f.server.url("/500");
  SolarLoad l = loadSolar(dead + "," + fixture("wwv_today.txt"), f.settings(now));
  ASSERT_TRUE(l.ok) << l.error;
  EXPECT_EQ(l.flux, 186);
  EXPECT_EQ(l.warnings,
            std::vector<std::string>{dead + ": server answered 500; no cache yet; the other sources give every index"});
  l = loadSolar(fixture("kp_objects.json") + "," + dead, f.settings(now));
  EXPECT_FALSE(l.ok);
  EXPECT_EQ(l.error, dead + ": server answered 500; no cache yet");
}

// The scheme in capitals is a URL as well.
TEST(SolarFetch, SchemesAreReadInAnyCase) {
  Feed f;
  std::string url = f.server.url("/wwv.txt");
  url.replace(0, 4, "HTTP");
  const SolarLoad l = loadSolar(url, f.settings(at("2026-12-24 13:00")));
  ASSERT_TRUE(l.ok) << l.error;
  EXPECT_EQ(l.flux, 186);
}

TEST(SolarFetch, DefaultsAreFiveSecondsAndOneRetry) {
  FetchSettings s;
  EXPECT_EQ(s.timeoutSeconds, 5);
  EXPECT_EQ(s.retries, 1);
  SolarSettings t;
  EXPECT_EQ(t.cacheSeconds, 3 * 3600);
  EXPECT_EQ(t.staleSeconds, 6 * 3600);
}

TEST(SolarFetch, CacheFolderFollowsXdg) {
  const char* saved = std::getenv("XDG_CACHE_HOME");
  const std::string keep = saved ? saved : "";
  const char* savedHome = std::getenv("HOME");
  const std::string keepHome = savedHome ? savedHome : "";
  ::setenv("XDG_CACHE_HOME", "/tmp/x-cache", 1);
  EXPECT_EQ(solarCacheFolder(), "/tmp/x-cache/orba");
  ::setenv("XDG_CACHE_HOME", "relative", 1);  // not absolute: ignored, as the XDG rules say
  ::setenv("HOME", "/home/op", 1);
  EXPECT_EQ(solarCacheFolder(), "/home/op/.cache/orba");
  ::unsetenv("XDG_CACHE_HOME");
  ::unsetenv("HOME");
  EXPECT_EQ(solarCacheFolder(), "");  // no cache then: a fetch still works, without one
  if (saved) ::setenv("XDG_CACHE_HOME", keep.c_str(), 1);
  if (savedHome) ::setenv("HOME", keepHome.c_str(), 1);
}

}  // namespace
}  // namespace orba
