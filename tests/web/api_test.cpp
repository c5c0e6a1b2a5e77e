// orba36 serve in the test's process: each answer beside what the command
// line prints for the same options, the refusals in the command line's words,
// the page and its policy, slow clients and a bounded load.
#include "web/api.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>

#include "cli/command_line.h"
#include "cli/dx_command.h"
#include "cli/map_command.h"
#include "cli/map_legend.h"
#include "cli/option_table.h"
#include "render/inks.h"
#include "settings/amateur_bands.h"
#include "support/folders.h"
#include "web/serve_command.h"
#include "web/server.h"

namespace orba::web {
namespace {

namespace fs = std::filesystem;

const std::string kSolar = std::string(ORBA_SOURCE_DIR) + "/tests/solar/fixtures/wwv_older.txt";

// The tests of a queue's order and of deadlines measured in fractions of a
// second hold for the plain build; an instrumented server sharing the cores
// with the rest of the suite is many times slower than their waits (the code
// they run is instrumented in the other web tests).
#ifdef ORBA_SANITIZED
#define ORBA_SKIP_TIMED_UNDER_SANITIZERS() GTEST_SKIP() << "timed: plain build only"
#else
#define ORBA_SKIP_TIMED_UNDER_SANITIZERS() (void)0
#endif

// A server on 127.0.0.1 at a free port over a folder with the delivered
// location list, the solar fixture and a small log.
class WebTest : public ::testing::Test {
 protected:
  void SetUp() override { start(ServeConfig{}); }
  void TearDown() override { finish(); }

  void start(ServeConfig c) {
    dir = orba::testing::freshFolder();
    fs::copy_file(fs::path(ORBA_BINARY_DIR) / "ORBA.PFX", dir / "ORBA.PFX");
    log = (dir / "log.adi").string();
    std::ofstream(log)
        << "<ADIF_VER:5>3.1.4 <EOH>\n<CALL:6>JA1ABC <BAND:3>20m <EOR>\n<CALL:5>G3ABC <BAND:3>40m <EOR>\n";
    if (c.solar.empty()) c.solar = kSolar;
    c.needed = log;
    c.threads = "2";
    fs::create_directory(dir / "tmp");
    api = std::make_unique<Api>(c, FilePlaces::inFolder(dir.string()));
    server = std::make_unique<Server>(*api);
    std::string error;
    ASSERT_TRUE(server->bind("127.0.0.1", 0, error)) << error;
    thread = std::thread([this] { server->run(); });
  }
  // A server that computes one request at a time and holds one more, with
  // half-degree maps allowed: a full queue with a map computing.
  void restartWithOneWorkerAndAQueueOfOne() {
    finish();
    ServeConfig c;
    c.workers = 1;
    c.queue = 1;
    c.minGrid = 0.5;
    start(c);
  }
  void finish() {
    if (!server) return;
    server->stop();
    thread.join();
    server.reset();
  }

  httplib::Result get(const std::string& target) {
    httplib::Client client("127.0.0.1", server->port());
    client.set_read_timeout(std::chrono::seconds(60));
    return client.Get(target);
  }

  // What orba36 prints for args, with the files the server was given.
  std::string printed(const std::vector<std::string>& args, int* status = nullptr, std::string* err = nullptr) {
    std::ostringstream out, e;
    const int s = commandLine(args, out, e, dir.string());
    if (status) *status = s;
    if (err) *err = e.str();
    return out.str();
  }

  // The same bytes but for the indices' age, which is the reading's age at
  // the moment each answer was made (in steps of 36 s): an answer kept or made
  // ahead is older than the command line run beside it.
  static bool sameAnswer(const std::string& a, const std::string& b) {
    static const std::regex age("\"age_hours\": ?-?[0-9.e+-]+");
    return std::regex_replace(a, age, "\"age_hours\": _") == std::regex_replace(b, age, "\"age_hours\": _");
  }

  fs::path dir;
  std::string log;
  std::unique_ptr<Api> api;
  std::unique_ptr<Server> server;
  std::thread thread;
};

// Every subcommand on a table of option sets: the API answers the bytes the command line prints.
TEST_F(WebTest, AnswersAreWhatTheCommandLinePrints) {
  const std::string when = "date=2024-03-15&time=12:00";
  const std::vector<std::string> at{"--date", "2024-03-15", "--time", "12:00", "--solar", kSolar};
  struct Case {
    std::string target;
    std::vector<std::string> args;
  };
  auto with = [&](std::vector<std::string> a) {
    a.insert(a.end(), at.begin(), at.end());
    return a;
  };
  const std::vector<Case> cases{
      {"/api/calc?" + when, with({"calc", "--json"})},
      {"/api/calc?" + when + "&remote=-33.9,-151.2&freq=14.2&db&long-path",
       with({"calc", "--json", "--remote", "-33.9,-151.2", "--freq", "14.2", "--db", "--long-path"})},
      {"/api/calc?" + when + "&local-prefix=G&remote-call=VK2ABC&power=1500",
       with({"calc", "--json", "--local-prefix", "G", "--remote-call", "VK2ABC", "--power", "1500"})},
      {"/api/chart?" + when + "&remote=35.7,-139.7", with({"chart", "--json", "--remote", "35.7,-139.7"})},
      {"/api/chart?" + when + "&remote=35.7,-139.7&signal&flux=200",
       with({"chart", "--json", "--remote", "35.7,-139.7", "--signal", "--flux", "200"})},
      {"/api/bands?" + when, with({"bands", "--json"})},
      {"/api/bands?" + when + "&emission=cw&a-index=40",
       with({"bands", "--json", "--emission", "cw", "--a-index", "40"})},
      {"/api/map?" + when + "&band=20m&emission=FT8&value=status&grid=10",
       with({"map", "--json", "--band", "20m", "--emission", "FT8", "--value", "status", "--grid", "10"})},
      {"/api/map?" + when + "&grid=5&projection=azimuthal&value=best-band",
       with({"map", "--json", "--grid", "5", "--projection", "azimuthal", "--value", "best-band"})},
      {"/api/map?" + when + "&grid=2&region=30,70,20,-40&value=muf",
       with({"map", "--json", "--grid", "2", "--region", "30,70,20,-40", "--value", "muf"})},
      {"/api/dx?" + when, with({"dx", "--json", "--needed", log})},
      {"/api/dx?" + when + "&bands=40,20,15&min=fair&prefix=JA,G,VK&only-needed",
       with({"dx", "--json", "--bands", "40,20,15", "--min", "fair", "--prefix", "JA,G,VK", "--only-needed", "--needed",
             log})},
  };
  for (const Case& c : cases) {
    auto r = get(c.target);
    ASSERT_TRUE(r) << c.target;
    int status = -1;
    const std::string expected = printed(c.args, &status);
    ASSERT_EQ(status, 0) << c.target;
    EXPECT_EQ(r->status, 200) << c.target << ": " << r->body;
    EXPECT_EQ(r->get_header_value("Content-Type"), "application/json") << c.target;
    EXPECT_TRUE(sameAnswer(r->body, expected)) << c.target;
    // A kept answer is the same bytes.
    EXPECT_TRUE(get(c.target)->body == expected) << c.target;
  }
}

// The indices, their sources and the command line's warning that they are old.
TEST_F(WebTest, SolarTellsWhereTheIndicesCameFromAndTheirAge) {
  auto r = get("/api/solar");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200);
  std::string err;
  const auto calc = nlohmann::json::parse(printed({"calc", "--json", "--solar", kSolar}, nullptr, &err));
  const auto j = nlohmann::json::parse(r->body);
  EXPECT_EQ(j["solar"], calc["inputs"]["solar"]);
  EXPECT_EQ(j["flux"], 112);
  EXPECT_EQ(j["a_index"], calc["inputs"]["a_index"]);
  ASSERT_EQ(j["warnings"].size(), 1u);
  EXPECT_EQ(j["warnings"][0].get<std::string>() + "\n", err);
  EXPECT_NE(err.find("were issued"), std::string::npos);
  EXPECT_EQ(get("/api/solar?flux=100")->status, 400);
}

// The K index stands at the top where the indices give one, and each
// source's age is worded as the command line's warning words it.
TEST_F(WebTest, SolarGivesTheKIndexAndOneWordingOfTheAge) {
  const auto j = nlohmann::json::parse(get("/api/solar")->body);
  EXPECT_EQ(j["k_index"], 2);
  EXPECT_EQ(j["k_index"], j["solar"]["k_index"]);
  const std::string age = j["ages"][0];
  EXPECT_TRUE(age.ends_with(" days ago")) << age;
  EXPECT_NE(j["warnings"][0].get<std::string>().find("issued " + age), std::string::npos) << j["warnings"][0];
  // Without a source of the K index there is none.
  finish();
  ServeConfig c;
  c.solar = std::string(ORBA_SOURCE_DIR) + "/tests/solar/fixtures/flux.json";
  start(c);
  EXPECT_TRUE(nlohmann::json::parse(get("/api/solar")->body)["k_index"].is_null());
}

// The page's lists from the command line's tables: the bands with the
// emissions each carries, the emissions by name, the values with the legend
// steps and colours the map itself draws, the grids a request may ask.
TEST_F(WebTest, MetaIsTheCommandLinesTables) {
  auto r = get("/api/meta");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200);
  const auto j = nlohmann::json::parse(r->body);
  ASSERT_EQ(j["bands"].size(), 10u);
  auto band = [&](const std::string& name) {
    for (const auto& b : j["bands"])
      if (b["name"] == name) return b["emissions"];
    return nlohmann::json();
  };
  auto carries = [](const nlohmann::json& list, const std::string& code) {
    return std::find(list.begin(), list.end(), code) != list.end();
  };
  EXPECT_FALSE(carries(band("30m"), "SS"));  // no telephony on 30 m
  EXPECT_TRUE(carries(band("30m"), "CW"));
  EXPECT_TRUE(carries(band("20m"), "SS"));
  EXPECT_TRUE(carries(band("20m"), "FT8"));
  // What a band offers is what the map takes for it.
  for (const auto& b : j["bands"])
    for (const auto& e : j["emissions"]) {
      const std::string target = "/api/map?date=2024-03-15&time=12:00&grid=10&band=" + b["name"].get<std::string>() +
                                 "&emission=" + e["code"].get<std::string>();
      if (b["name"] != "30m" && b["name"] != "60m") continue;  // the bands where emissions differ
      EXPECT_EQ(get(target)->status, carries(b["emissions"], e["code"]) ? 200 : 400) << target;
    }
  std::map<std::string, std::string> names;
  for (const auto& e : j["emissions"]) names[e["code"]] = e["name"];
  EXPECT_EQ(names["SS"], "SSB");
  EXPECT_EQ(names["FT8"], "FT8");
  EXPECT_EQ(j["default_emission"], "SS");
  std::vector<std::string> values;
  for (const auto& v : j["values"]) values.push_back(v["value"]);
  EXPECT_EQ(values, (std::vector<std::string>{"snr", "signal", "status", "probability", "muf", "luf", "best-band"}));
  EXPECT_EQ(j["values"][0]["name"], "SNR");
  // Each legend's labels are those of the map's JSON, in the settings' units and in dB.
  for (const auto& v : j["values"])
    for (const char* db : {"", "&db"}) {
      const auto m = nlohmann::json::parse(
          get("/api/map?date=2024-03-15&time=12:00&grid=10&value=" + v["value"].get<std::string>() + db)->body);
      const auto& legend = *db && v.contains("legend_db") ? v["legend_db"] : v["legend"];
      std::vector<std::string> labels;
      for (const auto& s : legend["steps"]) {
        labels.push_back(s["label"]);
        EXPECT_TRUE(std::regex_match(s["colour"].get<std::string>(), std::regex("#[0-9a-f]{6}")));
      }
      EXPECT_EQ(labels, m["steps"].get<std::vector<std::string>>()) << v["value"] << db;
    }
  EXPECT_EQ(j["values"][0]["legend"]["steps"][0]["colour"], "#000000");
  EXPECT_EQ(j["grids"], nlohmann::json::parse("[1.0, 2.0, 3.0, 5.0, 10.0]"));
  EXPECT_EQ(j["slider_hours"], 24);
  // Each picture's frame lies within it, the plate's twice as wide as high.
  for (const auto& p : j["pictures"]) {
    const auto& f = p["frame"];
    EXPECT_GE(f["x"].get<double>(), 0);
    EXPECT_LE(f["x"].get<double>() + f["w"].get<double>(), p["width"].get<double>());
    EXPECT_LE(f["y"].get<double>() + f["h"].get<double>(), p["height"].get<double>());
    EXPECT_NEAR(f["w"].get<double>() / f["h"].get<double>(), p["projection"] == "plate" ? 2 : 1, 0.01) << p;
  }
  EXPECT_EQ(get("/api/meta?band=20m")->status, 400);
  // The projections, their default and the default band are the map command's.
  std::vector<std::string> projections;
  for (const auto& p : j["projections"]) projections.push_back(p["name"]);
  EXPECT_EQ(projections, (std::vector<std::string>{"plate", "azimuthal"}));
  EXPECT_EQ(nlohmann::json::parse(get("/api/map?date=2024-03-15&time=12:00&grid=10")->body)["inputs"]["projection"],
            projections[0]);
  // The default band holds the frequency a prediction takes without one.
  const double mhz = nlohmann::json::parse(get("/api/calc?date=2024-03-15&time=12:00")->body)["inputs"]["freq_mhz"];
  const AmateurBand* held = bandAt(mhz);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(j["default_band"], held->name);
  EXPECT_EQ(j["default_grid"], kDefaultGridStep);
  for (const auto& p : j["projections"]) {
    const auto m = nlohmann::json::parse(
        get("/api/map?date=2024-03-15&time=12:00&grid=10&projection=" + p["name"].get<std::string>())->body);
    EXPECT_EQ(m["inputs"]["projection"], p["name"]);
  }
  EXPECT_EQ(get("/api/map?date=2024-03-15&time=12:00&grid=10&projection=mercator")->status, 400);
  for (const auto& p : j["pictures"])
    EXPECT_TRUE(std::count(projections.begin(), projections.end(), p["projection"])) << p;
}

// Every option the page gives is a row of the option table a request may
// give; the colours it draws its legend's marks in are the pictures'.
TEST_F(WebTest, ThePageTakesItsOptionsAndColoursFromMeta) {
  const auto j = nlohmann::json::parse(get("/api/meta")->body);
  std::vector<std::string> site, station;
  for (const auto& o : j["site_options"]) site.push_back(o["name"]);
  for (const auto& o : j["station_options"]) station.push_back(o["name"]);
  EXPECT_EQ(site, (std::vector<std::string>{"local", "local-prefix", "local-call"}));
  EXPECT_EQ(station, (std::vector<std::string>{"power", "local-antenna", "remote-antenna", "long-path"}));
  const std::string& script = pageScript();
  for (const char* key : {"site_options", "station_options"})
    for (const auto& o : j[key]) {
      const std::string name = o["name"];
      const cli::OptionRow* row = cli::optionRow(name);
      ASSERT_NE(row, nullptr) << name;
      EXPECT_TRUE(row->web) << name;
      EXPECT_EQ(o["flag"], row->value == nullptr) << name;
      // The script names it nowhere (the site field's own key aside).
      if (name != "local") { EXPECT_EQ(script.find("'" + name + "'"), std::string::npos) << name; }
    }
  // Each station option has its field, and its inputs key is one a calc gives.
  const auto calc = nlohmann::json::parse(get("/api/calc?date=2024-03-15&time=12:00")->body);
  for (const auto& o : j["station_options"]) {
    EXPECT_NE(pageHtml().find("id=\"" + o["name"].get<std::string>() + "\""), std::string::npos) << o;
    if (!o["inputs"].is_null()) { EXPECT_TRUE(calc["inputs"].contains(o["inputs"].get<std::string>())) << o; }
  }
  // Every parameter the script sets by name is an option a request may give.
  const std::regex set(R"(q\.set\('([a-z0-9-]+)')");
  int sets = 0;
  for (auto it = std::sregex_iterator(script.begin(), script.end(), set); it != std::sregex_iterator(); ++it, ++sets) {
    const cli::OptionRow* row = cli::optionRow((*it)[1].str());
    EXPECT_TRUE(row && row->web) << (*it)[1];
  }
  EXPECT_GT(sets, 10);
  // The colours of the marks are the pictures' table's, and none is typed in the page.
  auto hex = [](Ink role) {
    const PcRgb c = inkRgb(role);
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return std::string(buf);
  };
  const std::pair<const char*, Ink> inks[] = {{"coast", Ink::Coast},  {"greyline", Ink::Greyline},
                                              {"sun", Ink::SunRays},  {"site", Ink::Site},
                                              {"station", Ink::Mark}, {"outline", Ink::Text}};
  for (const auto& [name, role] : inks) {
    EXPECT_EQ(j["inks"][name], hex(role)) << name;
    if (role != Ink::Text) { EXPECT_EQ(pageHtml().find(hex(role)), std::string::npos) << name; }
  }
  for (const auto& s : j["values"][2]["legend"]["steps"])
    EXPECT_EQ(pageHtml().find(s["colour"].get<std::string>()), std::string::npos) << s;
  EXPECT_EQ(j["open_ratings"], nlohmann::json::parse(R"(["poor", "fair", "good"])"));
  for (const auto& word : j["open_ratings"])
    EXPECT_EQ(script.find("'" + word.get<std::string>() + "'"), std::string::npos);
  EXPECT_EQ(j["no_signal_snr_db"], kNoSignalSnrDb);
  EXPECT_EQ(script.find("-100"), std::string::npos);
}

// A subcommand's JSON is answered at /api/NAME exactly where its row of the
// subcommand table says the web answers it, its pictures where it draws them.
TEST_F(WebTest, TheSubcommandTableSaysWhatIsAnswered) {
  for (const SubcommandFacts& s : subcommands()) {
    EXPECT_EQ(get("/api/" + s.name + "?date=2024-03-15&time=12:00&grid=10")->status == 404, !s.web) << s.name;
    EXPECT_EQ(get("/" + s.name + ".svg?date=2024-03-15&time=12:00&grid=10")->status == 404, !s.pictures) << s.name;
  }
}

// The page's grid steps: those a server with a coarser finest grid offers.
TEST_F(WebTest, MetaOffersTheGridsOfTheServersFinest) {
  // A server with a coarser finest grid offers no finer one.
  finish();
  ServeConfig c;
  c.minGrid = 3;
  start(c);
  EXPECT_EQ(nlohmann::json::parse(get("/api/meta")->body)["grids"], nlohmann::json::parse("[3.0, 5.0, 10.0]"));
}

// The server's station lists stand beside its answers as beside the command line's.
TEST_F(WebTest, TheServersSkyStandsBesideItsAnswers) {
  finish();
  ServeConfig c;
  c.sky = std::string(ORBA_SOURCE_DIR) + "/tests/solar/fixtures/sky_stations.json";
  start(c);
  auto r = get("/api/calc?date=2024-06-15&time=12:00");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  const auto j = nlohmann::json::parse(r->body);
  EXPECT_EQ(j["inputs"]["sky"]["stations"], 10);
  EXPECT_EQ(j, nlohmann::json::parse(printed(
                   {"calc", "--json", "--date", "2024-06-15", "--time", "12:00", "--solar", kSolar, "--sky", c.sky})));
  // The stations beside the model for the page's sky panel: orba36 sky's answer.
  auto sky = get("/api/sky?date=2024-06-15&time=12:00");
  ASSERT_EQ(sky->status, 200) << sky->body;
  EXPECT_TRUE(sameAnswer(sky->body, printed({"sky", "--json", "--date", "2024-06-15", "--time", "12:00", "--solar",
                                             kSolar, "--sky", c.sky})));
  EXPECT_EQ(nlohmann::json::parse(sky->body)["stations"].size(), 10u);
  EXPECT_EQ(get("/api/sky?date=2024-06-15&time=12:00&sky=/etc/passwd")->status, 400);
}

// A server without station lists answers the sky with none.
TEST_F(WebTest, WithoutStationListsTheSkyIsEmpty) {
  const auto j = nlohmann::json::parse(get("/api/sky?date=2024-06-15&time=12:00")->body);
  EXPECT_TRUE(j["stations"].empty());
  EXPECT_TRUE(j["summary"].is_null());
}

// A bad value is refused with the line the command line prints, a parameter
// that names a file on the server is never taken, and the web's own limits are said.
TEST_F(WebTest, RefusalsAreTheCommandLinesWords) {
  struct Case {
    std::string target;
    std::vector<std::string> args;  // the command line's run, when it has the refusal
    std::string words;              // else words the answer holds
  };
  const std::vector<Case> cases{
      {"/api/map?band=99m", {"map", "--json", "--band", "99m"}, ""},
      {"/api/map?grid=abc", {"map", "--json", "--grid", "abc"}, ""},
      {"/api/chart?remote=91,0", {"chart", "--json", "--remote", "91,0"}, ""},
      {"/api/calc?date=2024-02-30", {"calc", "--json", "--date", "2024-02-30"}, ""},
      {"/api/calc?frobnicate=1", {"calc", "--json", "--frobnicate=1"}, ""},
      {"/api/bands?emission=XX", {"bands", "--json", "--emission", "XX"}, ""},
      {"/api/calc?freq", {"calc", "--json", "--freq"}, ""},
      {"/api/map?grid=0.5", {}, "not accepted on the web; expected a grid step from 1 to 10"},
      {"/map.png?size=8000x8000", {}, "at most 2400 pixels"},
      {"/api/calc?Freq=14", {}, "\\\"Freq\\\" is not an option of orba36 calc"},
      {"/api/calc?--freq=14", {}, "is not an option"},
      // The limits hold for the values the command line reads ("+" taken, a NUL never cut off).
      {"/api/map?grid=%2B0.25", {}, "not accepted on the web; expected a grid step from 1 to 10"},
      {"/map.png?size=%2B8000x%2B8000", {}, "at most 2400 pixels"},
      {"/api/map?grid=0.25%00", {}, "--grid: \\\"0.25\\\\x00\\\" is not accepted; a value holds no control characters"},
      {"/map.png?size=8000x8000%00", {}, "a value holds no control characters"},
      // A newline would split the message; bytes that are not UTF-8 are the request's mistake, said.
      {"/api/calc?remote-call=VK%0Aorba36:%20fine", {}, "\\\"VK\\\\x0aorba36: fine\\\" is not accepted"},
      {"/api/calc?remote-call=VK%FF", {}, "--remote-call: \\\"VK\\\\xff\\\" is not a call sign"},
  };
  for (const Case& c : cases) {
    auto r = get(c.target);
    ASSERT_TRUE(r) << c.target;
    EXPECT_EQ(r->status, 400) << c.target;
    EXPECT_EQ(r->get_header_value("Content-Type"), "application/json");
    if (!c.args.empty()) {
      int status = 0;
      std::string err;
      printed(c.args, &status, &err);
      EXPECT_EQ(status, 2) << c.target;
      ASSERT_FALSE(err.empty());
      err.pop_back();
      EXPECT_EQ(nlohmann::json::parse(r->body)["error"], err) << c.target;
    } else {
      EXPECT_NE(r->body.find(c.words), std::string::npos) << c.target << ": " << r->body;
    }
  }
  for (const char* file : {"qth", "settings", "needed", "png", "svg", "mark", "solar", "sky"})
    for (const char* path : {"/api/map", "/api/dx", "/map.svg", "/chart.png"}) {
      auto r = get(std::string(path) + "?" + file + "=/etc/passwd");
      ASSERT_TRUE(r);
      EXPECT_EQ(r->status, 400) << path << " " << file;
      EXPECT_NE(r->body.find("not taken from a request"), std::string::npos) << r->body;
    }
  auto missing = get("/api/nothing");
  EXPECT_EQ(missing->status, 404);
  EXPECT_EQ(get("/etc/passwd")->status, 404);
  httplib::Client client("127.0.0.1", server->port());
  EXPECT_EQ(client.Post("/api/calc", "x", "text/plain")->status, 405);
  EXPECT_EQ(client.Delete("/")->status, 405);
}

// cairo numbers the surfaces of an SVG by a count of the whole process: the
// same picture drawn later in a process has other numbers.
std::string numbersOfTheProcessOut(const std::string& svg) {
  static const std::regex ids("(image|surface|source|pattern|clip|mask)[0-9]+");
  return std::regex_replace(svg, ids, "$1");
}

// The pictures are those the command line writes for the same options.
TEST_F(WebTest, PicturesAreTheCommandLines) {
  // The pictures are drawn in memory: nothing goes through a temporary folder.
  struct TemporaryFolder {
    std::optional<std::string> before;
    explicit TemporaryFolder(const fs::path& now) {
      if (const char* t = std::getenv("TMPDIR")) before = t;
      ::setenv("TMPDIR", now.c_str(), 1);
    }
    ~TemporaryFolder() { before ? ::setenv("TMPDIR", before->c_str(), 1) : ::unsetenv("TMPDIR"); }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  } temporaries(dir / "tmp");
  const std::string when = "date=2024-03-15&time=12:00";
  struct Case {
    std::string target, format;
    std::vector<std::string> args;
  };
  const std::vector<Case> cases{
      {"/map.svg?" + when + "&grid=10&band=40m", "svg", {"map", "--grid", "10", "--band", "40m"}},
      {"/map.png?" + when + "&grid=10&projection=azimuthal&size=600x700",
       "png",
       {"map", "--grid", "10", "--projection", "azimuthal", "--size", "600x700"}},
      {"/chart.svg?" + when + "&remote=35.7,-139.7", "svg", {"chart", "--remote", "35.7,-139.7"}},
      {"/chart.png?" + when + "&remote=35.7,-139.7&style=text",
       "png",
       {"chart", "--remote", "35.7,-139.7", "--style", "text"}},
  };
  for (const Case& c : cases) {
    auto r = get(c.target);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << c.target << ": " << r->body;
    EXPECT_EQ(r->get_header_value("Content-Type"), c.format == "svg" ? "image/svg+xml" : "image/png");
    std::vector<std::string> args = c.args;
    const std::string file = (dir / ("expected." + c.format)).string();
    for (const char* a : {"--date", "2024-03-15", "--time", "12:00", "--solar"}) args.push_back(a);
    args.push_back(kSolar);
    args.push_back("--" + c.format);
    args.push_back(file);
    int status = -1;
    printed(args, &status);
    ASSERT_EQ(status, 0);
    std::ifstream in(file, std::ios::binary);
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (c.format == "svg")
      EXPECT_TRUE(numbersOfTheProcessOut(r->body) == numbersOfTheProcessOut(expected)) << c.target;
    else
      EXPECT_TRUE(sameAnswer(r->body, expected)) << c.target;
  }
  // Nothing was written where temporaries go, once the maps of the next hours are drawn too.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (api->counts().batches > 0 && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(api->counts().batches, 0u);
  EXPECT_TRUE(fs::is_empty(dir / "tmp"));
}

// Sunrise and sunset at a place on a day, the polar day without, and every
// other query refused.
TEST_F(WebTest, SunAtBothEndsOfAPath) {
  const auto london = nlohmann::json::parse(get("/api/sun?date=2024-06-21&lat=51.5074&lon=0.1278")->body);
  EXPECT_EQ(london["sunrise"], "03:43");
  EXPECT_EQ(london["sunset"], "20:22");
  EXPECT_TRUE(london["polar"].is_null());
  const auto north = nlohmann::json::parse(get("/api/sun?date=2024-06-21&lat=69.65&lon=-18.96")->body);
  EXPECT_TRUE(north["sunrise"].is_null());
  EXPECT_EQ(north["polar"], "day");
  for (const char* bad : {"/api/sun?date=2024-02-30&lat=0&lon=0", "/api/sun?date=2024-06-21&lat=91&lon=0",
                          "/api/sun?date=2024-06-21&lat=0", "/api/sun?date=2024-06-21&lat=0&lon=0&qth=x",
                          "/api/sun?date=2024-6-21&lat=0&lon=0"}) {
    auto r = get(bad);
    EXPECT_EQ(r->status, 400) << bad;
    EXPECT_NE(r->body.find("/api/sun: "), std::string::npos) << r->body;
  }
}

// The page's map alone, as the command line draws it with --map-only.
TEST_F(WebTest, TheMapAloneIsAsked) {
  auto r = get("/map.svg?date=2024-03-15&time=12:00&grid=10&map-only&size=1600x820");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  const std::string file = (dir / "alone.svg").string();
  printed({"map", "--grid", "10", "--map-only", "--size", "1600x820", "--date", "2024-03-15", "--time", "12:00",
           "--solar", kSolar, "--svg", file});
  std::ifstream in(file, std::ios::binary);
  const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(numbersOfTheProcessOut(r->body) == numbersOfTheProcessOut(expected));
}

// The page: its script and style from its own address, the policy that allows
// no other, nothing fetched from elsewhere, and an icon for the browser.
TEST_F(WebTest, PageComesWithItsOwnScriptsOnly) {
  auto page = get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  const std::string csp = page->get_header_value("Content-Security-Policy");
  EXPECT_NE(csp.find("default-src 'none'"), std::string::npos);
  EXPECT_NE(csp.find("script-src 'self'"), std::string::npos);
  EXPECT_EQ(csp.find("unsafe"), std::string::npos);
  EXPECT_NE(page->body.find("<script src=\"/page.js\"></script>"), std::string::npos);
  EXPECT_EQ(page->body.find("<script>"), std::string::npos);
  EXPECT_EQ(page->body.find("<style>"), std::string::npos);
  for (const char* part : {"/", "/page.js", "/page.css"}) {
    const std::string body = get(part)->body;
    EXPECT_GT(body.size(), 500u) << part;
    EXPECT_EQ(body.find("http:"), std::string::npos) << part;
    EXPECT_EQ(body.find("https:"), std::string::npos) << part;
    EXPECT_EQ(body.find("//cdn"), std::string::npos) << part;
  }
  EXPECT_NE(get("/page.js")->body.find("/api/map?"), std::string::npos);
  EXPECT_EQ(get("/favicon.ico")->status, 200);
}

// A client that sends part of its request and then nothing is dropped: more
// of them than there are workers do not keep an honest request waiting.
TEST_F(WebTest, SilentClientsDoNotHoldTheWorkers) {
  std::vector<int> silent;
  for (int k = 0; k < 12; ++k) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(std::uint16_t(server->port()));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    const char part[] = "GET /api/calc HTTP/1.1\r\nHost: x";
    ASSERT_GT(::send(s, part, sizeof part - 1, 0), 0);
    silent.push_back(s);
  }
  const auto start = std::chrono::steady_clock::now();
  auto r = get("/api/calc?date=2024-03-15&time=12:00");
  const auto waited = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  // Their heads are read by the reading thread, and never reach a worker:
  // the request is answered at once.
  EXPECT_LT(waited, std::chrono::seconds(1));
  for (int s : silent) ::close(s);
}

// One worker, a queue of one: with a map computing and a request queued,
// a connection is told at once that the server is busy, and the two are
// answered.
TEST_F(WebTest, AFullQueueIsAnsweredBusy) {
  ORBA_SKIP_TIMED_UNDER_SANITIZERS();
  restartWithOneWorkerAndAQueueOfOne();
  auto running = std::async(std::launch::async, [&] { return get("/api/map?grid=0.5&band=40m")->status; });
  std::this_thread::sleep_for(std::chrono::milliseconds(150));  // the map computes
  auto queued = std::async(std::launch::async, [&] { return get("/api/calc?date=2024-03-15&time=12:00")->status; });
  std::this_thread::sleep_for(std::chrono::milliseconds(150));  // and the calc waits
  const auto asked = std::chrono::steady_clock::now();
  auto busy = get("/api/calc?date=2024-03-15&time=12:00");
  const auto waited = std::chrono::steady_clock::now() - asked;
  ASSERT_TRUE(busy);
  EXPECT_EQ(busy->status, 503);
  EXPECT_EQ(busy->get_header_value("Retry-After"), "1");
  EXPECT_EQ(busy->get_header_value("Connection"), "close");
  EXPECT_NE(busy->body.find("busy"), std::string::npos);
  EXPECT_LT(waited, std::chrono::milliseconds(500));
  EXPECT_EQ(running.get(), 200);
  EXPECT_EQ(queued.get(), 200);
}

// Tens of clients, a few hundred requests, kept-alive connections: every
// answer comes, and each is the right one.
TEST_F(WebTest, BoundedLoadLosesNoAnswer) {
  const std::vector<std::string> targets{"/api/calc?date=2024-03-15&time=12:00",
                                         "/api/chart?date=2024-03-15&time=12:00&remote=35.7,-139.7",
                                         "/api/map?date=2024-03-15&time=12:00&grid=10", "/api/solar", "/"};
  std::vector<std::string> expected;
  for (const std::string& t : targets) expected.push_back(get(t)->body);
  std::atomic<int> good{0}, bad{0};
  const int clients = 24, each = 12;
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c)
    threads.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", server->port());
      client.set_keep_alive(true);
      client.set_read_timeout(std::chrono::seconds(30));
      for (int k = 0; k < each; ++k) {
        const std::size_t n = std::size_t(c + k) % targets.size();
        auto r = client.Get(targets[n]);
        // The solar answer holds the clock's date: only its presence is compared.
        if (r && r->status == 200 && (n == 3 || r->body == expected[n]))
          ++good;
        else
          ++bad;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(good, clients * each);
  EXPECT_EQ(bad, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

// Waits, a bounded time, until done() holds.
bool within(std::chrono::seconds limit, const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// A connection to the server on 127.0.0.1.
int connectTo(int port) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(std::uint16_t(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(s);
    return -1;
  }
  return s;
}

// The process's resident memory in kB, as the kernel counts it.
long residentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// One map computed for a date and time has the next 24 hours of the same
// inputs computed in the background, so that the slider's requests are kept
// answers, the right ones; the hour after them is not.
TEST_F(WebTest, TheSlidersHoursAreComputedAhead) {
  const std::string inputs = "&band=40m&value=status&grid=10";
  auto settled = [&] { return within(std::chrono::seconds(60), [&] { return api->counts().batches == 0; }); };
  for (const std::string path : {"/api/map", "/map.svg"}) {
    const auto before = api->counts().ahead;
    const std::string at = "?date=2024-03-15&time=23:30" + inputs;
    auto first = get(path + at);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 200);
    EXPECT_EQ(first->get_header_value("X-Orba-Cache"), "miss");
    ASSERT_TRUE(settled()) << path;
    EXPECT_EQ(api->counts().ahead, before + 24) << path;
    for (const char* when : {"date=2024-03-15&time=23:30", "date=2024-03-16&time=00:30", "date=2024-03-16&time=12:30",
                             "date=2024-03-16&time=23:30"}) {
      std::string target = path + "?";
      target += when;
      auto r = get(target + inputs);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->status, 200);
      EXPECT_EQ(r->get_header_value("X-Orba-Cache"), "hit") << path << " " << when;
    }
    // A later hour is not computed ahead, until it is asked for.
    const std::string later = "?date=2024-03-17&time=00:30" + inputs;
    EXPECT_EQ(get(path + later)->get_header_value("X-Orba-Cache"), "miss") << path;
    ASSERT_TRUE(settled());
  }
  // What was computed ahead is what the command line prints for that hour.
  auto r = get("/api/map?date=2024-03-16&time=05:30" + inputs);
  EXPECT_EQ(r->get_header_value("X-Orba-Cache"), "hit");
  EXPECT_TRUE(sameAnswer(r->body, printed({"map", "--json", "--date", "2024-03-16", "--time", "05:30", "--band", "40m",
                                           "--value", "status", "--grid", "10", "--solar", kSolar})));
  // Without a date and time (the clock decides), or for another subcommand, nothing is computed ahead.
  const auto c = api->counts();
  get("/api/map?grid=10");
  get("/api/chart?date=2024-03-15&time=12:00&remote=35.7,-139.7");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(api->counts().ahead, c.ahead);
  EXPECT_EQ(api->counts().batches, 0u);
}

// A body is compressed once, in the coding the client accepts, and kept with
// its answer: a kept answer, or an hour of the slider computed ahead, is sent
// without compressing it again. Each form decodes to the plain bytes.
TEST_F(WebTest, EachAnswerIsCompressedOnce) {
  auto with = [&](const std::string& target, const std::string& accept) {
    httplib::Client client("127.0.0.1", server->port());
    client.set_read_timeout(std::chrono::seconds(60));
    return client.Get(target, {{"Accept-Encoding", accept}});
  };
  const std::string inputs = "&band=20m&value=status&grid=10";
  for (const std::string path : {"/map.svg", "/api/map", "/api/dx"}) {
    const std::string at = path + "?date=2024-03-15&time=12:00" + (path == "/api/dx" ? "" : inputs);
    auto plain = get(at);
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->status, 200);
    EXPECT_FALSE(plain->has_header("Content-Encoding"));  // its next hours, made ahead, are plain too
    for (const auto& [accept, coding] : std::vector<std::pair<std::string, std::string>>{
             {"gzip, deflate, br", "br"}, {"br;q=0, gzip", "gzip"}, {"BR", "br"}}) {
      const auto before = api->counts().compressed;
      auto first = with(at, accept);
      ASSERT_TRUE(first);
      EXPECT_EQ(first->get_header_value("Content-Encoding"), coding) << path << " " << accept;
      EXPECT_EQ(first->get_header_value("Vary"), "Accept-Encoding");
      EXPECT_EQ(first->body, plain->body) << path << " " << accept;  // decoded by the client
      EXPECT_LT(std::stoul(first->get_header_value("Content-Length")), plain->body.size() / 2) << path;
      auto again = with(at, accept);
      ASSERT_TRUE(again);
      EXPECT_EQ(again->get_header_value("X-Orba-Cache"), "hit");
      EXPECT_EQ(again->body, plain->body);
      // The first brotli or gzip form is made once for the kept answer; "BR" finds the one made for "br".
      EXPECT_EQ(api->counts().compressed, before + (accept == "BR" ? 0 : 1)) << path << " " << accept;
    }
  }
  // The slider's next hours are made in the coding the page asked for with its first hour.
  // (The hour after the one asked is kept once the batch has made the one asked, and its form.)
  // (A server of its own, without the pictures' batches above.)
  finish();
  start(ServeConfig{});
  const std::string own = "&band=20m&value=snr&grid=10";
  ASSERT_EQ(with("/api/map?date=2024-03-20&time=06:00" + own, "br")->status, 200);
  ASSERT_TRUE(within(std::chrono::seconds(60), [&] { return api->counts().batches == 0; }));
  const auto made = api->counts().compressed;
  EXPECT_EQ(made, 25u);  // the hour asked and the 24 after it
  auto next = with("/api/map?date=2024-03-20&time=07:00" + own, "br");
  ASSERT_TRUE(next);
  EXPECT_EQ(next->get_header_value("X-Orba-Cache"), "hit");
  EXPECT_EQ(next->get_header_value("Content-Encoding"), "br");
  EXPECT_EQ(api->counts().compressed, made);
  // A picture already compressed, an error and a client that accepts neither stay plain.
  for (const auto& [target, accept] : std::vector<std::pair<std::string, std::string>>{
           {"/map.png?date=2024-03-15&time=12:00&grid=10", "br"},
           {"/api/nothing", "br"},
           {"/api/map?date=2024-03-15&time=12:00" + inputs, "identity, gzip;q=0"}})
    EXPECT_FALSE(with(target, accept)->has_header("Content-Encoding")) << target;
  // The page and its parts, each compressed once at start.
  const auto before = api->counts().compressed;
  for (const auto& [target, text] :
       {std::pair{"/", &pageHtml()}, {"/page.js", &pageScript()}, {"/page.css", &pageStyle()}})
    for (const char* accept : {"br", "gzip"}) {
      auto r = with(target, accept);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->get_header_value("Content-Encoding"), accept);
      EXPECT_EQ(r->body, *text) << target;
    }
  EXPECT_EQ(api->counts().compressed, before);
}

// The batches on a pool held by the test: one at a time for an input set,
// one job queued at a time for a batch, none when the pool has no room.
TEST_F(WebTest, OneSliderBatchAtATimeForAnInputSet) {
  std::vector<std::function<void()>> jobs;
  bool room = true;
  api->setBackground([&](std::function<void()> fn) {
    if (!room) return false;
    jobs.push_back(std::move(fn));
    return true;
  });
  const Query at{{"date", "2024-03-15"}, {"time", "12:00"}, {"grid", "10"}};
  const Query other{{"date", "2024-03-15"}, {"time", "12:10"}, {"grid", "10"}};
  const Query band{{"date", "2024-03-15"}, {"time", "12:00"}, {"grid", "10"}, {"band", "15m"}};
  ASSERT_EQ(api->answer("/api/map", at).status, 200);
  ASSERT_EQ(api->answer("/api/map", other).status, 200);  // the same inputs at another time: no second batch
  EXPECT_EQ(jobs.size(), 1u);
  ASSERT_EQ(api->answer("/api/map", band).status, 200);  // other inputs: a batch of their own
  EXPECT_EQ(jobs.size(), 2u);
  EXPECT_EQ(api->counts().batches, 2u);
  room = false;
  jobs.pop_back();  // dropped by the pool: its inputs are free again
  EXPECT_EQ(api->counts().batches, 1u);
  room = true;
  for (int k = 0; k < 24; ++k) {
    ASSERT_EQ(jobs.size(), 1u) << k;
    auto job = std::move(jobs.front());
    jobs.erase(jobs.begin());
    job();
  }
  EXPECT_TRUE(jobs.empty());
  EXPECT_EQ(api->counts().ahead, 24u);
  EXPECT_EQ(api->counts().batches, 0u);
  EXPECT_TRUE(api->answer("/api/map", {{"date", "2024-03-16"}, {"time", "12:00"}, {"grid", "10"}}).kept);
  EXPECT_FALSE(api->answer("/api/map", {{"date", "2024-03-16"}, {"time", "12:10"}, {"grid", "10"}}).kept);
  // With no room nothing waits.
  room = false;
  jobs.clear();
  ASSERT_EQ(api->answer("/map.svg", at).status, 200);
  EXPECT_EQ(api->counts().batches, 0u);
  api->setBackground({});
}

// The kept answers stay within their bound in bytes under many distinct
// requests, half of them from clients gone before their answer was written.
TEST_F(WebTest, KeptAnswersStayWithinTheirBound) {
  finish();
  ServeConfig c;
  c.cacheBytes = 256 * 1024;
  start(c);
  const int requests = 160;  // about 7.7 kB each: 1.2 MB in all
  auto target = [](int k) {
    return "/api/calc?date=2024-03-15&time=12:00&freq=" + std::to_string(3 + k / 10) + "." + std::to_string(k % 10);
  };
  for (int k = 0; k < requests; ++k) {
    if (k % 2 == 0) {
      ASSERT_EQ(get(target(k))->status, 200);
      continue;
    }
    const int s = connectTo(server->port());
    ASSERT_GE(s, 0);
    const std::string request = "GET " + target(k) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    ASSERT_EQ(::send(s, request.data(), request.size(), MSG_NOSIGNAL), ssize_t(request.size()));
    ::close(s);
  }
  ASSERT_TRUE(within(std::chrono::seconds(60),
                     [&] { return api->counts().computed + api->counts().kept >= std::size_t(requests); }));
  const auto counts = api->counts();
  EXPECT_EQ(counts.computed, std::size_t(requests));
  EXPECT_LE(counts.keptBytes, c.cacheBytes);
  EXPECT_GT(counts.keptBytes, c.cacheBytes / 2);
  // The oldest went first, the newest are kept.
  EXPECT_EQ(get(target(0))->get_header_value("X-Orba-Cache"), "miss");
  EXPECT_EQ(get(target(requests - 2))->get_header_value("X-Orba-Cache"), "hit");
}

// Two rounds of a few hundred distinct maps from tens of clients: every
// answer comes, and the process's memory stays bounded. The first round
// brings the allocator's arenas of the threads to their working size (about
// 100 MB here, whatever the kept answers' bound); over the second, as large,
// the memory grows by no more than the kept answers' bound and a margin,
// though the answers sent are many times that.
TEST_F(WebTest, BoundedLoadKeepsMemoryBounded) {
#ifdef ORBA_SANITIZED
  // The resident memory of an instrumented process (shadow memory, freed
  // blocks in quarantine) is not the program's: nothing here is measured.
  // A load's answers are BoundedLoadLosesNoAnswer's, the kept answers' bound
  // KeptAnswersStayWithinTheirBound's, and both run instrumented.
  GTEST_SKIP() << "resident memory is not measured under the sanitizers";
#endif
  finish();
  ServeConfig c;
  c.cacheBytes = std::size_t(4) << 20;
  // Every answer here is awaited, however slow the build (the sanitizer's is
  // many times slower): the queue's own limit has its test.
  c.deadline = std::chrono::seconds(120);
  start(c);
  const std::vector<std::string> grids{"2", "4", "5", "6", "8", "9", "10"};
  const std::vector<std::string> bands{"80m", "40m", "20m", "17m", "15m", "12m", "10m", "6m"};
  const std::vector<std::string> values{"snr", "signal", "status", "muf", "probability"};
  auto round = [&](const std::string& time) {
    std::vector<std::string> targets;
    for (const auto& g : grids)
      for (const auto& b : bands)
        for (const auto& v : values) {
          std::ostringstream t;
          t << "/api/map?date=2024-03-15&time=" << time << "&grid=" << g << "&band=" << b << "&value=" << v;
          targets.push_back(t.str());
        }
    std::atomic<int> good{0}, bad{0};
    std::atomic<std::size_t> sent{0}, next{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int k = 0; k < 24; ++k)
      threads.emplace_back([&] {
        httplib::Client client("127.0.0.1", server->port());
        client.set_keep_alive(true);
        client.set_read_timeout(std::chrono::seconds(150));
        for (std::size_t n; (n = next++) < targets.size();) {
          auto r = client.Get(targets[n]);
          if (r && r->status == 200 && r->body.size() > 1000 && r->body.front() == '{') {
            ++good;
            sent += r->body.size();
          } else {
            ++bad;
          }
        }
      });
    for (auto& t : threads) t.join();
    EXPECT_EQ(good, int(targets.size()));
    EXPECT_EQ(bad, 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(150));
    EXPECT_LE(api->counts().keptBytes, c.cacheBytes);
    return sent / 1024;
  };
  ASSERT_EQ(get("/api/map?date=2024-03-15&time=06:00&grid=3")->status, 200);  // the first use of every part
  const long before = residentKb();
  ASSERT_GT(before, 0);
  round("12:00");
  const long working = residentKb();
  const long sent = long(round("13:00"));
  const long after = residentKb();
  std::cout << "resident memory " << before << " kB before, " << working << " kB after one round, " << after
            << " kB after another of " << sent << " kB of answers\n";
  // The bound the README states: the kept answers' and 48 MB of working
  // memory, the allocator's arenas included (without their trimming, 100 MB
  // more after the first round).
  const long bound = long(c.cacheBytes / 1024) + 48 * 1024;  // kB
  EXPECT_GT(sent, bound);
  EXPECT_LT(working - before, bound);
  EXPECT_LT(after - before, bound);

  // A day of one user's clicks: the slider through the hours, a band or a
  // value changed every few of them (each a new slider batch computed
  // ahead), compressed as the browser asks for them.
  httplib::Client user("127.0.0.1", server->port());
  user.set_keep_alive(true);
  user.set_read_timeout(std::chrono::seconds(150));
  int answered = 0;
  for (int hour = 0; hour < 24; ++hour) {
    const std::string& band = bands[std::size_t(hour / 6)];
    const std::string& value = values[std::size_t(hour / 8)];
    char at[64];
    std::snprintf(at, sizeof at, "/api/map?date=2024-03-16&time=%02d:00&grid=6", hour);
    std::string target = at;
    target += "&band=" + band;
    target += "&value=" + value;
    auto r = user.Get(target, {{"Accept-Encoding", "gzip, deflate, br"}});
    answered += r && r->status == 200 ? 1 : 0;
  }
  EXPECT_EQ(answered, 24);
  // Measured while the next hours are still computed ahead.
  const long day = residentKb();
  std::cout << "resident memory " << day << " kB after a day of one user's clicks\n";
  EXPECT_LT(day - before, bound);
  EXPECT_LE(api->counts().keptBytes, c.cacheBytes);
}

// The caching each answer allows, HEAD as GET without the body, a request
// line beyond the bound refused, a trickling client dropped.
// The log --needed names is read once for every dx list (60 MB of ADX and 4
// requests took 4 GB), and again once the file changes.
TEST_F(WebTest, TheNeededLogIsReadOnceUntilItChanges) {
  const std::string when = "date=2024-06-15&time=14:30&prefix=JA,G";
  const std::size_t before = cli::neededLogReads();
  for (const char* bands : {"40,20", "20", "40", "20,15"}) {
    auto r = get("/api/dx?" + when + "&bands=" + bands);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << r->body;
  }
  EXPECT_LE(cli::neededLogReads(), before + 1);
  std::ofstream(log) << "<CALL:6>JA1ABC <BAND:3>15m <DXCC:3>339 <EOR>\n";
  auto r = get("/api/dx?" + when + "&bands=15");
  ASSERT_TRUE(r);
  const auto j = nlohmann::json::parse(r->body);
  for (const auto& e : j["entities"]) EXPECT_EQ(e["bands"][0]["worked"], e["prefix"] == "JA") << e["prefix"];
  EXPECT_LE(cli::neededLogReads(), before + 2);
}

TEST_F(WebTest, HttpDetails) {
  const std::vector<std::pair<std::string, std::string>> caching{
      {"/", "no-cache"},
      {"/page.js", "no-cache"},
      {"/page.css", "no-cache"},
      {"/favicon.ico", "max-age=86400"},
      {"/api/calc?date=2024-03-15&time=12:00", "no-store"},
      {"/api/solar", "no-store"},
      {"/map.svg?date=2024-03-15&time=12:00&grid=10", "no-store"},
      {"/api/map?band=99m", "no-store"},
      {"/nothing", "no-store"}};
  httplib::Client client("127.0.0.1", server->port());
  for (const auto& [target, control] : caching) {
    auto r = get(target);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->get_header_value("Cache-Control"), control) << target;
    EXPECT_EQ(r->get_header_value_count("Cache-Control"), 1u) << target;
    auto head = client.Head(target);
    ASSERT_TRUE(head) << target;
    EXPECT_EQ(head->status, r->status) << target;
    EXPECT_TRUE(head->body.empty()) << target;
    EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(r->body.size())) << target;
    EXPECT_EQ(head->get_header_value("Cache-Control"), control) << target;
  }

  // A request line beyond 8 kB.
  auto line = get("/api/calc?remote-call=" + std::string(9000, 'A'));
  ASSERT_TRUE(line);
  EXPECT_EQ(line->status, 414);

  // One byte a second: dropped at the first gap longer than the read timeout.
  const int s = connectTo(server->port());
  ASSERT_GE(s, 0);
  const std::string request = "GET /api/calc HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  std::atomic<bool> closed{false};
  std::thread trickle([&] {
    for (std::size_t k = 0; k < request.size() && !closed; ++k) {
      if (::send(s, &request[k], 1, MSG_NOSIGNAL) != 1) break;
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
  });
  const auto begun = std::chrono::steady_clock::now();
  char c;
  const ssize_t got = ::recv(s, &c, 1, 0);  // the server's close (0), never an answer
  const auto held = std::chrono::steady_clock::now() - begun;
  closed = true;
  trickle.join();
  ::close(s);
  EXPECT_LE(got, 0);
  EXPECT_LT(held, std::chrono::milliseconds(2500));
  EXPECT_EQ(get("/api/calc?date=2024-03-15&time=12:00")->status, 200);
}

// What the server sends back for bytes sent on one connection, until it
// closes it or limit passes.
std::string exchange(int port, const std::string& bytes, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  const int s = connectTo(port);
  if (s < 0) return "";
  ::send(s, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  std::string got;
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd p{s, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0) break;
    char buf[65536];
    const ssize_t n = ::recv(s, buf, sizeof buf, 0);
    if (n <= 0) break;
    got.append(buf, std::size_t(n));
  }
  ::close(s);
  return got;
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Forty clients sending a byte every 0.3 s (never long enough apart to be
// dropped for a pause) and one sending a flood of header lines: the page
// answers within a second all along, each slow head is dropped at its
// deadline, the flood is refused with 431 and leaves no memory behind.
TEST_F(WebTest, SlowHeadsAndHeaderFloodsHoldNothing) {
  ORBA_SKIP_TIMED_UNDER_SANITIZERS();
  finish();
  ServeConfig c;
  c.headDeadline = std::chrono::milliseconds(1500);
  start(c);
  const std::string request =
      "GET /api/calc HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + std::string(40, 'a') + "\r\n\r\n";
  std::atomic<bool> done{false};
  std::atomic<int> dropped{0};
  std::vector<std::thread> slow;
  const auto begun = std::chrono::steady_clock::now();
  for (int k = 0; k < 40; ++k)
    slow.emplace_back([&] {
      const int s = connectTo(server->port());
      for (std::size_t at = 0; at < request.size() && !done; ++at) {
        if (::send(s, &request[at], 1, MSG_NOSIGNAL) != 1) {
          // Dropped between its deadline and a margin.
          const auto after = std::chrono::steady_clock::now() - begun;
          if (after > std::chrono::milliseconds(1400) && after < std::chrono::milliseconds(3500)) ++dropped;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
      }
      ::close(s);
    });
  const long before = residentKb();
  std::string flood = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  while (flood.size() < (std::size_t(4) << 20)) flood += "X-Flood: aaaaaaaaaaaaaaaa\r\n";
  std::thread flooding([&] { exchange(server->port(), flood, std::chrono::seconds(5)); });
  for (int k = 0; k < 10; ++k) {
    const auto asked = std::chrono::steady_clock::now();
    auto page = get("/");
    EXPECT_TRUE(page && page->status == 200);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1)) << k;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  flooding.join();
  done = true;
  for (auto& t : slow) t.join();
  EXPECT_EQ(dropped, 40);
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(residentKb() - before, 8 * 1024);  // kB: nothing of the 4 MB kept
#endif
  std::string lines = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  for (int k = 0; k < 100; ++k) lines += "X-Line-" + std::to_string(k) + ": 1\r\n";
  EXPECT_EQ(exchange(server->port(), lines + "\r\n").rfind("HTTP/1.1 431 Request Header Fields Too Large\r\n", 0), 0u);
  EXPECT_EQ(exchange(server->port(), "GET /?" + std::string(20000, 'a') + " HTTP/1.1\r\n").rfind("HTTP/1.1 414 ", 0),
            0u);
}

// The page waits for no computation queued before it: with the one worker
// computing a map and two more queued, it is answered next.
TEST_F(WebTest, ThePageGoesBeforeTheComputationsQueued) {
  ORBA_SKIP_TIMED_UNDER_SANITIZERS();
  finish();
  ServeConfig c;
  c.workers = 1;
  c.minGrid = 0.5;
  start(c);
  std::atomic<int> order{0};
  auto asked = [&](const std::string& target) {
    return std::async(std::launch::async, [&, target] {
      auto r = get(target);
      EXPECT_TRUE(r && r->status == 200) << target;
      return ++order;
    });
  };
  auto running = asked("/api/map?grid=0.5&band=40m");
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  auto first = asked("/api/map?grid=1&band=20m");
  auto second = asked("/api/map?grid=1&band=15m");
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  auto page = asked("/");
  // (The running map's client may still be reading its 20 MB when the page comes.)
  EXPECT_LE(running.get(), 2);
  EXPECT_LE(page.get(), 2);
  EXPECT_GT(first.get(), 2);
  EXPECT_GT(second.get(), 2);
}

// Answers kept are not held to the queue's bound: with the one worker
// computing and the queue full, they are answered, where a new computation
// is told the server is busy.
TEST_F(WebTest, KeptAnswersPassAFullQueue) {
  ORBA_SKIP_TIMED_UNDER_SANITIZERS();
  restartWithOneWorkerAndAQueueOfOne();
  const std::string kept = "/api/calc?date=2024-03-15&time=12:00";
  ASSERT_EQ(get(kept)->status, 200);
  auto running = std::async(std::launch::async, [&] { return get("/api/map?grid=0.5&band=40m")->status; });
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  auto queued =
      std::async(std::launch::async, [&] { return get("/api/calc?date=2024-03-15&time=12:00&freq=7")->status; });
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  std::vector<std::future<int>> asked;
  for (int k = 0; k < 5; ++k) asked.push_back(std::async(std::launch::async, [&] { return get(kept)->status; }));
  EXPECT_EQ(get("/api/calc?date=2024-03-15&time=12:00&freq=21")->status, 503);
  for (auto& a : asked) EXPECT_EQ(a.get(), 200);
  EXPECT_EQ(running.get(), 200);
  EXPECT_EQ(queued.get(), 200);
}

// Three requests sent at once are answered in order on the connection; a
// refused one closes it, saying so, and what came after it is not read.
TEST_F(WebTest, PipelinedRequestsAreAnsweredInOrder) {
  const std::string one = "GET /api/calc?date=2024-03-15&time=12:00&freq=7 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  const std::string two = "GET /favicon.ico HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  const std::string three =
      "GET /api/calc?date=2024-03-15&time=12:00&freq=14 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  const std::string got = exchange(server->port(), one + two + three);
  EXPECT_EQ(count(got, "HTTP/1.1 200 OK\r\n"), 3u) << got.substr(0, 300);
  const auto a = got.find("\"freq_mhz\": 7.0"), b = got.find("<svg"), c = got.find("\"freq_mhz\": 14.0");
  EXPECT_TRUE(a < b && b < c && c != std::string::npos);
  const std::string post =
      "POST /api/calc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 18\r\n\r\nGET / HTTP/1.1\r\n\r\n";
  const std::string refused = exchange(server->port(), post + two);
  EXPECT_EQ(refused.rfind("HTTP/1.1 405 ", 0), 0u);
  EXPECT_EQ(count(refused, "HTTP/1.1 "), 1u);
  EXPECT_EQ(count(refused, "Connection: close\r\n"), 1u);
}

// Only the names the server listens as are answered, and nothing a page of
// another site asks (a rebinding name or a cross-site request could read the
// station's place and log).
TEST_F(WebTest, OnlyItsOwnHostAndSiteAreAnswered) {
  const std::string port = std::to_string(server->port());
  struct Case {
    std::string host, more;  // the Host and another header
    int status;
  };
  const std::string here = "127.0.0.1:" + port;
  for (const Case& c : std::vector<Case>{{here, "", 200},
                                         {"localhost:" + port, "", 200},
                                         {"LOCALHOST", "", 200},
                                         {"[::1]:" + port, "", 200},
                                         {"evil.example:" + port, "", 421},
                                         {"127.0.0.1.evil.example", "", 421},
                                         {"127.1.2.3", "", 200},
                                         {"192.0.2.1:" + port, "", 421},
                                         {here, "Origin: http://" + here, 200},
                                         {here, "Origin: http://evil.example", 403},
                                         {here, "Origin: http://127.0.0.1:1", 403},
                                         {here, "Origin: http://" + here + "x", 403},
                                         {here, "Origin: null", 403},
                                         {here, "Sec-Fetch-Site: same-origin", 200},
                                         {here, "Sec-Fetch-Site: cross-site", 403},
                                         {"localhost", "Sec-Fetch-Site: same-site", 403}}) {
    std::string request = "GET /api/solar HTTP/1.1\r\nHost: ";
    request += c.host;
    request += "\r\n";
    if (!c.more.empty()) request += c.more + "\r\n";
    request += "Connection: close\r\n\r\n";
    const std::string got = exchange(server->port(), request);
    EXPECT_EQ(got.substr(0, 12), "HTTP/1.1 " + std::to_string(c.status)) << c.host << " " << c.more;
    if (c.status != 200) { EXPECT_NE(got.find("{\"error\":"), std::string::npos) << c.host << " " << c.more; }
  }
}

// A GET with a body is refused, and what follows is not read as a request;
// a name given twice is refused as the command line refuses it, not merged.
TEST_F(WebTest, BodiesAndRepeatedParametersAreRefused) {
  const std::string body = exchange(server->port(),
                                    "GET /api/calc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 42\r\n\r\n"
                                    "GET /api/calc HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  EXPECT_EQ(body.rfind("HTTP/1.1 400 ", 0), 0u);
  EXPECT_NE(body.find("a GET carries no body"), std::string::npos);
  EXPECT_EQ(count(body, "HTTP/1.1 "), 1u);
  auto twice = get("/api/calc?freq=14&freq=14");
  ASSERT_TRUE(twice);
  EXPECT_EQ(twice->status, 400);
  std::string err;
  int status = 0;
  printed({"calc", "--json", "--freq=14", "--freq=14"}, &status, &err);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(nlohmann::json::parse(twice->body)["error"].get<std::string>() + "\n", err);
}

// Indices from a file whose name is not UTF-8: every answer is made, the
// name written with U+FFFD (each was a 500, and a slider hour's failure in
// the background ended the server).
TEST_F(WebTest, ANameThatIsNotUtf8IsAnswered) {
  finish();
  const fs::path elsewhere = orba::testing::freshFolder();
  const std::string solar = (elsewhere / "m\xe9t\xe9o.txt").string();
  fs::copy_file(kSolar, solar);
  ServeConfig c;
  c.solar = solar;
  start(c);
  for (const char* target :
       {"/api/solar", "/api/calc?date=2024-03-15&time=12:00", "/api/map?date=2024-03-15&time=12:00&grid=10"}) {
    auto r = get(target);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << target << ": " << r->body.substr(0, 200);
    EXPECT_NE(r->body.find("m\xef\xbf\xbdt\xef\xbf\xbdo.txt"), std::string::npos) << target;
  }
  ASSERT_TRUE(within(std::chrono::seconds(60), [&] { return api->counts().batches == 0; }));
  EXPECT_EQ(api->counts().ahead, 24u);
}

// A job for the background that throws ends neither its worker nor the server.
TEST_F(WebTest, NoBackgroundJobEndsTheServer) {
  std::atomic<int> ran{0};
  // The pool is there once the server runs.
  ASSERT_TRUE(within(std::chrono::seconds(5), [&] { return api->later([&] { ++ran; }); }));
  ASSERT_TRUE(within(std::chrono::seconds(5), [&] { return ran == 1; }));
  ran = 0;
  for (int k = 0; k < 8; ++k) {
    ASSERT_TRUE(api->later([] { throw std::runtime_error("a failure in the background"); }));
    ASSERT_TRUE(api->later([&] { ++ran; }));
    ASSERT_TRUE(within(std::chrono::seconds(10), [&] { return ran == k + 1; }));
  }
  EXPECT_EQ(get("/api/calc?date=2024-03-15&time=12:00")->status, 200);
}

// Stopping takes no more work: the map that computes is answered, the
// requests queued behind it are told the server stops, and nothing more is
// computed.
TEST_F(WebTest, StoppingAnswersWhatRunsAndComputesNoMore) {
  finish();
  ServeConfig c;
  c.workers = 1;
  c.minGrid = 0.5;
  start(c);
  auto running = std::async(std::launch::async, [&] { return get("/api/map?grid=0.5&band=40m")->status; });
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  std::vector<std::future<int>> queued;
  for (const char* band : {"80m", "20m", "15m", "10m"})
    queued.push_back(std::async(std::launch::async, [&, band] {
      auto r = get(std::string("/api/map?grid=0.5&band=") + band);
      return r ? r->status : 0;
    }));
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  finish();
  EXPECT_EQ(running.get(), 200);
  for (auto& q : queued) EXPECT_EQ(q.get(), 503);
  EXPECT_EQ(api->counts().computed, 1u);
}

// orba36 serve on a port another server listens on says so and ends with
// status 1; a name that cannot be found is named; every interface is warned of.
TEST_F(WebTest, ASecondServerOnThePortEndsWithStatusOne) {
  Api other(api->config(), FilePlaces::inFolder(dir.string()));
  Server second(other);
  std::string error;
  EXPECT_FALSE(second.bind("127.0.0.1", server->port(), error));
  EXPECT_EQ(error, "cannot listen on 127.0.0.1:" + std::to_string(server->port()) + ": Address already in use");
  FilePlaces places = FilePlaces::inFolder(dir.string());
  std::ostringstream out, err;
  EXPECT_EQ(commandLine({"serve", "--listen", "127.0.0.1:" + std::to_string(server->port()), "--solar", kSolar}, out,
                        err, places, serveCommand),
            1);
  EXPECT_EQ(err.str(), "orba36: serve: cannot listen on 127.0.0.1:" + std::to_string(server->port()) +
                           ": Address already in use\n");
  std::ostringstream out2, err2;
  EXPECT_EQ(
      commandLine({"serve", "--listen", "nowhere.invalid:0", "--solar", kSolar}, out2, err2, places, serveCommand), 1);
  EXPECT_EQ(err2.str(), "orba36: serve: cannot listen on nowhere.invalid:0: Name or service not known\n");
}

TEST(ServeOptions, ListenTakesHostAndPort) {
  struct Case {
    std::string text;
    bool ok;
    std::string host;
    int port;
  };
  for (const Case& c : std::vector<Case>{{"127.0.0.1:8036", true, "127.0.0.1", 8036},
                                         {"0.0.0.0:0", true, "0.0.0.0", 0},
                                         {"[::1]:9000", true, "::1", 9000},
                                         {"localhost:65535", true, "localhost", 65535},
                                         {"127.0.0.1", false, "", 0},
                                         {"127.0.0.1:65536", false, "", 0},
                                         {"127.0.0.1:-1", false, "", 0},
                                         {":8036", false, "", 0},
                                         {"::1:8036", false, "", 0},
                                         {"127.0.0.1:80x", false, "", 0},
                                         {"127.0.0.1:80.5", false, "", 0},
                                         {"127.0.0.1:80\n", false, "", 0}}) {
    ServeConfig config;
    std::string error;
    EXPECT_EQ(readListen(c.text, config, error), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(config.host, c.host);
      EXPECT_EQ(config.port, c.port);
    } else {
      EXPECT_NE(error.find("--listen: \"" + c.text + "\" is not accepted"), std::string::npos);
    }
  }
}

// A log or indices that every answer would fail on are refused at start,
// with the status and the words of orba36 dx for the same option.
TEST(ServeOptions, TheServersFilesAreReadAtStart) {
  const fs::path dir = orba::testing::freshFolder();
  fs::copy_file(fs::path(ORBA_BINARY_DIR) / "ORBA.PFX", dir / "ORBA.PFX");
  const std::string notALog = (dir / "notalog.adi").string(), bad = (dir / "bad.json").string();
  std::ofstream(notALog) << "not a log\n";
  std::ofstream(bad) << "{\"flux\": ";
  for (const auto& option : std::vector<std::vector<std::string>>{{"--needed", notALog}, {"--solar", bad}}) {
    FilePlaces places = FilePlaces::inFolder(dir.string());
    std::vector<std::string> dx{"dx", "--date", "2024-03-15", "--time", "12:00"},
        serve{"serve", "--listen", "127.0.0.1:0"};
    dx.insert(dx.end(), option.begin(), option.end());
    serve.insert(serve.end(), option.begin(), option.end());
    std::ostringstream dxOut, dxErr, out, err;
    ASSERT_EQ(commandLine(dx, dxOut, dxErr, places), 1) << option[0];
    EXPECT_EQ(commandLine(serve, out, err, places, serveCommand), 1) << option[0];
    EXPECT_EQ(err.str(), dxErr.str()) << option[0];
    EXPECT_EQ(out.str(), "") << option[0];  // never said it serves
  }
}

TEST(ServeOptions, HelpAndMistakes) {
  FilePlaces places = FilePlaces::inFolder(".");
  std::ostringstream out, err;
  EXPECT_EQ(commandLine({"serve", "--help"}, out, err, places, serveCommand), 0);
  for (const char* o : {"--listen", "--open", "--solar", "--needed", "--threads"})
    EXPECT_NE(out.str().find(o), std::string::npos) << o;
  std::ostringstream out2, err2;
  EXPECT_EQ(commandLine({"serve", "--listen", "nowhere"}, out2, err2, places, serveCommand), 2);
  EXPECT_EQ(err2.str(),
            "orba36: serve: --listen: \"nowhere\" is not accepted; expected HOST:PORT with a port from 0 to 65535\n");
  std::ostringstream out3, err3;
  EXPECT_EQ(commandLine({"serve", "--bogus"}, out3, err3, places, serveCommand), 2);
  EXPECT_NE(err3.str().find("--bogus"), std::string::npos);
  // Without the entry (the API's own runs) serve is not there.
  std::ostringstream out4, err4;
  EXPECT_EQ(commandLine({"serve"}, out4, err4, places), 2);
  EXPECT_EQ(err4.str(), "orba36: serve is not built into this program\n");
}

}  // namespace
}  // namespace orba::web
