// orba36 dx: each point is the band-openings rating of that prefix, the scan
// is the same for any number of threads, the options choose and rank, and a
// log marks the bands worked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <tuple>

#include "cli/command_line.h"
#include "cli/dx_command.h"
#include "engine/engine.h"
#include "locations/qth_file.h"
#include "rating/band_rating.h"
#include "runners/dx_scan.h"
#include "runners/runners.h"
#include "screen/codepage.h"
#include "settings/emissions.h"
#include "support/command_run.h"
#include "support/folders.h"
#include "support/sample_params.h"

namespace orba {
namespace {

using nlohmann::json;

const std::string kQth = std::string(ORBA_BINARY_DIR) + "/ORBA.QTH";

// One band-openings entry, as the band-openings presentation rates it first.
struct FirstEntry : BandSink {
  BandEntry b;
  float SN = 0;
  void entry(const BandEntry& e, Engine& engine) override {
    if (e.r == 1) {
      b = e;
      SN = engine.w.SN;
    }
  }
};

// The prefixes span the globe, a polar station and the local site's own
// neighbourhood; the hours day and night; the bands with each emission.
TEST(DxScan, EveryPointIsTheBandOpeningsRatingOfItsPrefix) {
  std::vector<DxEntity> all;
  ASSERT_TRUE(dxEntities(kQth, all));
  const char* prefixes[] = {"G", "JA", "VK", "ZS", "KL7", "W0", "VP8", "CE0Y"};
  for (const char* code : {"SS", "CW", "FT8"}) {
    const EmissionRow& em = *emissionOfCode(code);
    Params p = testing::sampleParams();
    DxScan scan;
    for (const char* want : prefixes)
      for (const DxEntity& e : all)
        if (e.prefix == want) scan.entities.push_back(e);
    ASSERT_GE(scan.entities.size(), 6u);
    for (const AmateurBand& b : amateurBands()) scan.bands.push_back(DxBand{&b, usualFrequency(em, b)});
    scan.hours = {0, 6, 14, 21};
    runDxScan(p, em, scan, 3);

    for (std::size_t i = 0; i < scan.entities.size(); ++i)
      for (std::size_t h = 0; h < scan.hours.size(); ++h)
        for (std::size_t b = 0; b < scan.bands.size(); ++b) {
          const DxPoint& pt = scan.at(i, h, b);
          if (scan.bands[b].FT == 0) {
            EXPECT_FALSE(pt.rated);
            continue;
          }
          Params q = testing::sampleParams();
          q.HR = scan.hours[h];
          q.MN = 0;
          q.FR = scan.bands[b].FT;
          q.REMLIST[1] = scan.entities[i].prefix;
          // The digital modes are no band-openings emission: their points are
          // checked against the rating of a fresh engine instead.
          if (std::string(code) != "FT8") {
            q.setPresentation(Presentation::BandOpenings);
            Engine e(q);
            FirstEntry first;
            runBandOpenings(q, e, kQth, em, first);
            ASSERT_TRUE(first.b.found);
            EXPECT_EQ(pt.r.status, first.b.status) << scan.entities[i].prefix << " " << q.HR << " " << q.FR;
            EXPECT_EQ(pt.r.multipath, first.b.multipath);
            EXPECT_EQ(pt.r.LAZ, first.b.LAZ);
            EXPECT_EQ(pt.r.SN, first.SN);
          } else {
            q.RBW = em.RBW;
            q.setPresentation(Presentation::BandOpenings);
            Engine e(q);
            startRating(q, e, q.FR);
            const SiteRating r = rateSite(q, e, scan.entities[i].lat, scan.entities[i].lon, em);
            EXPECT_EQ(pt.r.status, r.status);
            EXPECT_EQ(pt.r.SN, r.SN);
            EXPECT_EQ(pt.r.SS, r.SS);
            EXPECT_EQ(pt.r.MUF, r.MUF);
          }
        }
  }
}

using testing::Result;

Result dx(std::vector<std::string> args, const std::filesystem::path& folder) {
  args.insert(args.begin(), "dx");
  for (const char* a : {"--date", "2024-06-15", "--time", "14:30"}) args.push_back(a);
  return testing::run(args, folder);
}

TEST(DxCommand, SameOutputForAnyNumberOfThreads) {
  const auto dir = testing::freshFolder();
  const Result one = dx({"--json", "--next", "6", "--threads", "1"}, dir);
  ASSERT_EQ(one.status, 0) << one.err;
  for (const char* n : {"2", "8", "0"}) EXPECT_EQ(dx({"--json", "--next", "6", "--threads", n}, dir).out, one.out) << n;
}

TEST(DxCommand, RanksBestFirstAndChoosesByOption) {
  const auto dir = testing::freshFolder();
  const Result all = dx({"--json"}, dir);
  ASSERT_EQ(all.status, 0) << all.err;
  const json j = json::parse(all.out);
  ASSERT_GT(j["entities"].size(), 300u);
  EXPECT_EQ(j["inputs"]["bands"].size(), 10u);
  // Best first: the rank of each entity's best status never rises down the list.
  auto rank = [](const json& e) {
    if (e["best"].is_null()) return 0;
    const std::string s = e["best"]["status"];
    return s == "Good" ? 4 : s == "Fair" ? 3 : s == "Poor" ? 2 : 1;
  };
  for (std::size_t k = 1; k < j["entities"].size(); ++k)
    EXPECT_LE(rank(j["entities"][k]), rank(j["entities"][k - 1])) << k;
  // Entities open only above the MUF: the higher probability first (3% came
  // before 50% when they went by SNR).
  const json night = json::parse(dx({"--json", "--emission", "CW", "--hours", "22-2"}, dir).out);
  int aboveMuf = 0;
  for (std::size_t k = 1; k < night["entities"].size(); ++k) {
    const json &a = night["entities"][k - 1], &b = night["entities"][k];
    if (rank(a) != 1 || rank(b) != 1) continue;
    ++aboveMuf;
    EXPECT_GE(std::stoi(a["best"]["status"].get<std::string>()), std::stoi(b["best"]["status"].get<std::string>()))
        << a["prefix"] << " " << b["prefix"];
  }
  EXPECT_GT(aboveMuf, 3);

  const json good = json::parse(dx({"--json", "--min", "good"}, dir).out);
  for (const auto& e : good["entities"]) EXPECT_EQ(e["best"]["status"], "Good");

  // One column per band in band order: 20m and 14 named the same band twice,
  // and the columns came in the order typed.
  const json some = json::parse(dx({"--json", "--prefix", "vk,G", "--bands", "6,20m,40,14"}, dir).out);
  ASSERT_EQ(some["entities"].size(), 2u);
  EXPECT_EQ(some["inputs"]["bands"], json::parse(R"([{"band":"40m","freq_mhz":7.15},{"band":"20m","freq_mhz":14.25},)"
                                                 R"({"band":"6m","freq_mhz":50.15}])"));
  EXPECT_EQ(some["entities"][0]["bands"][1]["band"], "20m");
  const std::string text = dx({"--prefix", "G", "--bands", "40,20m,14,10"}, dir).out;
  EXPECT_NE(text.find("Deg    40m    20m    10m\n"), std::string::npos) << text;
  // The emission by the code bands and the map give, its name beside.
  EXPECT_EQ(some["inputs"]["emission"], "SS");
  EXPECT_EQ(some["inputs"]["emission_name"], "SSB");
  EXPECT_EQ(json::parse(dx({"--json", "--prefix", "G", "--emission", "rt"}, dir).out)["inputs"]["emission"], "RT");

  // A band the emission is not used on has no frequency: null, never 0 MHz.
  const json ssb = json::parse(dx({"--json", "--prefix", "G", "--bands", "40,30"}, dir).out);
  const json& thirty = ssb["entities"][0]["bands"][1];
  EXPECT_EQ(thirty["band"], "30m");
  EXPECT_EQ(thirty["rated"], false);
  EXPECT_TRUE(thirty["freq_mhz"].is_null()) << thirty;
  EXPECT_GT(ssb["entities"][0]["bands"][0]["freq_mhz"], 7.0);

  // A window that wraps past midnight, and the open hours within it.
  const json window = json::parse(dx({"--json", "--prefix", "G", "--hours", "22-2"}, dir).out);
  EXPECT_EQ(window["inputs"]["hours_utc"], json::parse("[22,23,0,1,2]"));
  for (const auto& b : window["entities"][0]["bands"]) {
    EXPECT_TRUE(!b.contains("hours") || b["hours"].size() == 5u) << b["band"];
  }

  // CSV: a header and one row per entity and rated band, with the rating word
  // (which it lacked) as the JSON gives it.
  const Result csv = dx({"--csv", "--prefix", "JA", "--emission", "ft8"}, dir);
  EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 11);
  EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')),
            "prefix,name,area,distance_km,beam_deg,hour_utc,band,freq_mhz,status,rating,snr_db,signal_dbm,muf_mhz,"
            "multipath");
  const json ja = json::parse(dx({"--json", "--prefix", "JA", "--emission", "ft8"}, dir).out);
  std::istringstream rows(csv.out);
  std::string line;
  std::getline(rows, line);
  for (const auto& b : ja["entities"][0]["bands"]) {
    ASSERT_TRUE(std::getline(rows, line));
    const std::string rating = b["rating"];
    EXPECT_NE(line.find("," + b["band"].get<std::string>() + ","), std::string::npos) << line;
    EXPECT_NE(line.find("," + b["status"].get<std::string>() + "," + rating + ","), std::string::npos) << line;
  }
}

// The JSON is written as it is made, a block of rows at a time on the threads,
// straight as text: the same bytes as the whole document dumped at once, for
// every shape a row takes (one hour or a window, a log, call areas and states,
// no row at all) and for names with quotes, accents and control characters.
TEST(DxCommand, StreamedJsonIsTheDocumentsOwnDump) {
  const auto dir = testing::freshFolder();
  std::filesystem::copy_file(std::filesystem::path(ORBA_BINARY_DIR) / "ORBA.PFX", dir / "ORBA.PFX");
  const std::string log = (dir / "log.adi").string();
  std::ofstream(log) << "<EOH>\n<CALL:6>JA1ABC <BAND:3>20m <EOR>\n<CALL:5>G3ABC <BAND:3>40m <EOR>\n";
  const auto odd = testing::freshFolder(false);
  const std::string qth = (odd / "ORBA.QTH").string();
  std::ofstream(qth).close();
  const QthRecord records[] = {{"G   ", 51.5f, 0.1f, "The \"Old\" Country"},
                               {"F   ", 48.9f, -2.3f, "\xC3\x8Ele-de-France \xC3\xA9t\xC3\xA9"},
                               {"DL  ", 52.5f, -13.4f, "Tab\there\x01 back\\slash"},
                               {"JA  ", 35.7f, -139.7f, "\xE6\x97\xA5\xE6\x9C\xAC Japan"}};
  for (int k = 0; k < 4; ++k) ASSERT_TRUE(qthWrite(qth, k + 1, records[k]));
  ASSERT_TRUE(qthWrite(qth, 5, endMarker()));
  using Args = std::vector<std::string>;
  const std::tuple<Args, std::filesystem::path> runs[] = {
      {{"--json", "--next", "24", "--threads", "3"}, dir},
      {{"--json", "--next", "3", "--threads", "1"}, dir},
      {{"--json", "--hours", "22-2", "--prefix", "JA,G,VK", "--emission", "CW"}, dir},
      {{"--json", "--prefix", "G"}, dir},
      {{"--json", "--prefix", "G,JA", "--bands", "40,30,20"}, dir},  // 30 m has no SSB frequency
      {{"--json", "--needed", log, "--prefix", "JA,G,VK"}, dir},
      {{"--json", "--needed", log, "--only-needed", "--next", "4"}, dir},
      {{"--json", "--by", "area", "--next", "2"}, dir},
      {{"--json", "--by", "state", "--min", "fair"}, dir},
      {{"--json", "--min", "good", "--next", "6"}, dir},
      {{"--json", "--prefix", "VK", "--bands", "80", "--min", "good"}, dir},  // no row
      {{"--json"}, odd},
      {{"--json", "--hours", "0-23", "--threads", "2"}, odd},
  };
  for (const auto& [args, folder] : runs) {
    const Result r = dx(args, folder);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(nlohmann::ordered_json::parse(r.out).dump(2) + "\n", r.out) << ::testing::PrintToString(args);
  }
  const json names = json::parse(dx({"--json"}, odd).out)["entities"];
  std::set<std::string> read;
  for (const json& e : names) read.insert(e["name"].get<std::string>());
  // The file's bytes are code-page characters, said in UTF-8.
  for (const QthRecord& q : records)
    EXPECT_TRUE(read.count(codePageTextUtf8(q.name.substr(0, q.name.find_last_not_of(' ') + 1)))) << q.name;
}

// The text view fits the terminal's width (COLUMNS stands for it here): at 80
// columns the ten bands in cells of three with a legend, every line shorter
// than the width; with room, or with no width known, the status words.
TEST(DxCommand, TheTextViewFitsTheWidth) {
  const auto dir = testing::freshFolder();
  auto lines = [](const std::string& text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  };
  const char* before = std::getenv("COLUMNS");
  const std::string saved = before ? before : "";
  ::setenv("COLUMNS", "80", 1);
  const Result narrow = dx({"--prefix", "W6,PY,G,JA,VK,ZS"}, dir);
  ::setenv("COLUMNS", "132", 1);
  const Result wide = dx({"--prefix", "W6,PY,G,JA,VK,ZS"}, dir);
  ::unsetenv("COLUMNS");
  const Result unknown = dx({"--prefix", "W6,PY,G,JA,VK,ZS"}, dir);
  const Result json80 = dx({"--json", "--prefix", "W6,PY,G,JA,VK,ZS"}, dir);
  if (before) ::setenv("COLUMNS", saved.c_str(), 1);
  ASSERT_EQ(narrow.status, 0) << narrow.err;

  const auto n = lines(narrow.out);
  ASSERT_EQ(n.size(), 10u);  // heading in two lines, legend, column heads, six entities
  for (const std::string& l : n) EXPECT_LT(l.size(), 80u) << l;
  EXPECT_EQ(n[2], " G  Good  F  Fair  P  Poor  7% above MUF  C  Closed  - not used");
  EXPECT_EQ(n[3], "Pfx   Entity                    km  Deg 80m 60m 40m 30m 20m 17m 15m 12m 10m  6m");
  for (std::size_t k = 4; k < n.size(); ++k) EXPECT_EQ(n[k].size(), 79u) << n[k];

  for (const Result* r : {&wide, &unknown}) {
    const auto w = lines(r->out);
    ASSERT_EQ(w.size(), 8u);
    EXPECT_EQ(w[1].substr(0, 43), "Pfx   Entity                 km  Deg    80m");
    EXPECT_NE(w[2].find("Closed"), std::string::npos);
  }
  EXPECT_EQ(wide.out, unknown.out);
  // The same entities in the same order in every view, the JSON's too.
  const json j = json::parse(json80.out);
  for (std::size_t k = 0; k < 6; ++k) {
    const std::string pfx = j["entities"][k]["prefix"];
    EXPECT_EQ(n[k + 4].substr(0, pfx.size() + 1), pfx + " ") << k;
  }
}

// The heading names the local site; one given by its coordinates alone
// (the location file's Q record says only "Coordinates") is named by them.
TEST(DxCommand, TheHeadingNamesASiteGivenByCoordinatesByThem) {
  const auto dir = testing::freshFolder();
  const Result r = dx({"--local", "40,100", "--prefix", "G"}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("DX from 40 N 100 W, 15 Jun 2024 14:30 GMT", 0), 0u) << r.out;
  const Result named = dx({"--local-prefix", "G", "--prefix", "W6"}, dir);
  ASSERT_EQ(named.status, 0) << named.err;
  EXPECT_EQ(named.out.find("DX from 51"), std::string::npos) << named.out.substr(0, 100);
}

TEST(DxCommand, BadOptionsAreOneLineWithStatusTwo) {
  const auto dir = testing::freshFolder();
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--bands", "40,2m"},
       "orba36: --bands: \"40,2m\" is not accepted; expected bands from 80m to 6m such as 40,20,15 or 40m,20m or "
       "7,14\n"},
      {{"--min", "great"}, "orba36: --min: \"great\" is not accepted; expected good, fair or poor\n"},
      {{"--prefix", "ZZZZ"},
       "orba36: --prefix: \"ZZZZ\" is not accepted; expected entity prefixes of the location file ORBA.QTH (U.S. "
       "states with --by state)\n"},
      {{"--by", "country"}, "orba36: --by: \"country\" is not accepted; expected entity, area or state\n"},
      {{"--by", "state", "--prefix", "W6"},
       "orba36: --prefix: \"W6\" is not accepted; expected U.S. state prefixes of the location file ORBA.QTH, e.g. "
       "STCA or CA\n"},
      {{"--hours", "3-24"},
       "orba36: --hours: \"24\" is not accepted; expected H1-H2, whole GMT hours from 0 to 23 (22-2 wraps past "
       "midnight)\n"},
      {{"--emission", "PSK"},
       "orba36: --emission: \"PSK\" is not accepted; expected CW, RT, TO, SS, AM, FM, FT8, FT4 or WSPR\n"},
      {{"--freq", "14"}, "orba36: --freq is an option of calc, bands and map, not of dx (see orba36 dx --help)\n"},
      {{"--remote-prefix", "G"},
       "orba36: --remote-prefix is an option of calc and chart, not of dx (see orba36 dx --help)\n"},
  };
  for (const auto& c : cases) {
    const Result r = dx(c.args, dir);
    EXPECT_EQ(r.status, 2) << c.args[0];
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.out, "");
  }
  // The digital modes belong to dx and the map only.
  std::ostringstream out, err;
  EXPECT_EQ(commandLine({"bands", "--emission", "FT8"}, out, err, dir.string()), 2);
}

std::map<std::string, std::vector<std::string>> workedBands(const json& j) {
  std::map<std::string, std::vector<std::string>> worked;
  for (const auto& e : j["entities"])
    for (const auto& b : e["bands"])
      if (b["worked"]) worked[e["prefix"]].push_back(b["band"]);
  return worked;
}

// With the call-sign table beside the location file each call finds its
// entity; without it (or for a call it cannot place), the log's DXCC number,
// its COUNTRY field and then the call's prefix.
TEST(DxCommand, TheLogMarksWorkedBandsAndADamagedRecordIsNamed) {
  const auto dir = testing::freshFolder();
  const std::string log = (dir / "log.adi").string();
  std::ofstream(log) << "Exported log <ADIF_VER:5>3.1.4 <EOH>\n"
                        "<CALL:6>JA1ABC <BAND:3>20m <EOR>\n"
                        "<CALL:5>G3ABC <FREQ:6>7.0740 <EOR>\n"
                        "<CALL:x>VK2X <BAND:3>40m <EOR>\n"
                        "<CALL:4>ZL1A <COUNTRY:9>Australia <BAND:3>15m <EOR>\n"
                        "<CALL:8>K1ABC/MM <DXCC:3>339 <BAND:3>10m <EOR>\n"
                        "<CALL:5>G3XYZ <BAND:4>20mm <EOR>\n"
                        "<CALL:6>JA1XYZ <FREQ:4>abcd <EOR>\n"
                        "<CALL:5>G4XYZ <BAND:4>160m <FREQ:5>1.840 <EOR>\n";
  const std::vector<std::string> args = {"--json", "--prefix", "JA,G,VK,ZL", "--needed", log};
  Result r = dx(args, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  auto worked = workedBands(json::parse(r.out));
  EXPECT_EQ(json::parse(r.out)["inputs"]["log"], json::parse(R"({"file":")" + log + R"(","qsos":7,"placed":7})"));
  // Without the table each record is an entity of its own: JA1ABC is JA1's,
  // and the QSO by its DXCC number (Japan) is JA's.
  const std::vector<std::string> ja = {"20m", "10m"};
  EXPECT_EQ(worked["JA"], std::vector<std::string>{"10m"});
  EXPECT_EQ(worked["G"], std::vector<std::string>{"40m"});
  EXPECT_EQ(worked["VK"], std::vector<std::string>{"15m"});
  EXPECT_EQ(worked.count("ZL"), 0u);
  EXPECT_EQ(r.err, std::string("orba36: warning: the call-sign table ORBA.PFX is missing; each record of the location "
                               "file is listed as an entity, and logged calls are placed by the DXCC and COUNTRY "
                               "fields and the location file's prefixes\n") +
                       "orba36: warning: " + log + ": record 3, field CALL: its length \"x\" is not a number\n" +
                       // A band or frequency that does not read: the QSO counts, on no band.
                       "orba36: warning: " + log + ": record 6, field BAND: \"20mm\" is not a band\n" +
                       "orba36: warning: " + log + ": record 7, field FREQ: \"abcd\" is not a frequency in MHz\n" +
                       "orba36: warning: " + log + ": 1 QSO on a band the predictions do not cover: 160m 1\n");

  std::filesystem::copy_file(std::filesystem::path(ORBA_BINARY_DIR) / "ORBA.PFX", dir / "ORBA.PFX");
  r = dx(args, dir);
  worked = workedBands(json::parse(r.out));
  EXPECT_EQ(worked["ZL"], std::vector<std::string>{"15m"});
  EXPECT_EQ(worked.count("VK"), 0u);
  EXPECT_EQ(worked["JA"], ja);

  // Only the needed: an entity stays while a band it was not worked on is open.
  const json needed = json::parse(dx({"--json", "--needed", log, "--only-needed"}, dir).out);
  for (const auto& e : needed["entities"]) {
    bool open = false;
    for (const auto& b : e["bands"]) open = open || (b.contains("closed") && !b["closed"] && !b["worked"]);
    EXPECT_TRUE(open) << e["prefix"];
  }
}

// One row per DXCC entity: the 51 state records, the call areas and W beside
// K were listed as entities of their own. An entity with call areas is rated
// at its best area, named in the row; --by area and --by state list those.
// A place added by hand that the call-sign table does not know (DLM, beside
// DL) is listed under its own prefix as a location, and counted apart from
// the entities; without a call-sign table every record is an entity.
TEST(DxCommand, ALocationAddedByHandIsNoEntity) {
  const auto dir = testing::freshFolder();
  std::filesystem::copy_file(std::filesystem::path(ORBA_BINARY_DIR) / "ORBA.PFX", dir / "ORBA.PFX");
  ASSERT_TRUE(qthAdd((dir / "ORBA.QTH").string(), QthRecord{"DLM ", 48.1f, -11.6f, "Munich club"}));
  const Result text = dx({"--no-color", "--bands", "20"}, dir);
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find(", 340 of 340 entities, 1 of 1 locations\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("\nDLM   Munich club "), std::string::npos);
  const Result some = dx({"--no-color", "--bands", "20", "--prefix", "DL,G"}, dir);
  EXPECT_NE(some.out.find(", 2 of 2 entities\n"), std::string::npos) << some.out;
  const Result fair = dx({"--no-color", "--bands", "20", "--min", "good"}, dir);
  EXPECT_NE(fair.out.find(" of 340 entities, 0 of 1 locations\n"), std::string::npos) << fair.out;
  const json j = json::parse(dx({"--json", "--bands", "20"}, dir).out);
  std::map<std::string, bool> location;
  for (const json& e : j["entities"]) location[e["prefix"]] = e["location"];
  EXPECT_EQ(location.size(), 341u);
  EXPECT_TRUE(location.at("DLM"));
  EXPECT_FALSE(location.at("DL"));
  EXPECT_EQ(std::count_if(location.begin(), location.end(), [](const auto& l) { return l.second; }), 1);

  std::filesystem::remove(dir / "ORBA.PFX");
  EXPECT_NE(dx({"--no-color", "--bands", "20"}, dir).out.find(" entities\n"), std::string::npos);
}

TEST(DxCommand, OneRowPerEntityOrAreaOrState) {
  const auto dir = testing::freshFolder();
  std::filesystem::copy_file(std::filesystem::path(ORBA_BINARY_DIR) / "ORBA.PFX", dir / "ORBA.PFX");
  auto rows = [&](std::vector<std::string> args, const char* key) {
    args.insert(args.begin(), "--json");
    const Result r = dx(args, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const json j = json::parse(r.out);
    EXPECT_TRUE(j.contains(key)) << key;
    std::map<std::string, json> byPrefix;
    for (const json& e : j[key]) byPrefix[e["prefix"]] = e;
    EXPECT_EQ(byPrefix.size(), j[key].size()) << "a prefix listed twice";
    return byPrefix;
  };
  const auto entities = rows({"--bands", "80,40,20"}, "entities");
  EXPECT_EQ(entities.size(), 340u);
  for (const char* gone : {"STCO", "STOH", "W", "W6", "VE3", "JA1", "VK2", "UA3"})
    EXPECT_EQ(entities.count(gone), 0u) << gone;
  ASSERT_EQ(entities.count("K"), 1u);
  ASSERT_EQ(entities.count("G"), 1u);
  EXPECT_TRUE(entities.at("G")["area"].is_null());

  const auto areas = rows({"--bands", "80,40,20", "--by", "area"}, "call_areas");
  EXPECT_EQ(areas.size(), 58u);
  EXPECT_EQ(areas.at("W6")["entity"], "K");
  EXPECT_EQ(areas.count("K"), 0u);
  // The USA's row is its best area's, cell by cell.
  const json& usa = entities.at("K");
  const std::string at = usa["area"]["prefix"];
  ASSERT_EQ(areas.count(at), 1u) << at;
  EXPECT_EQ(usa["bands"], areas.at(at)["bands"]);
  EXPECT_EQ(usa["distance_km"], areas.at(at)["distance_km"]);
  auto level = [](const json& e) {
    if (e["best"].is_null()) return std::pair(0, 0.0);
    const std::string st = e["best"]["status"];
    return std::pair(st == "Good" ? 4 : st == "Fair" ? 3 : st == "Poor" ? 2 : 1, e["best"]["snr_db"].get<double>());
  };
  for (const auto& [prefix, e] : areas)
    if (e["entity"] == "K") { EXPECT_LE(level(e), level(usa)) << prefix; }

  const auto states = rows({"--bands", "80,40,20", "--by", "state"}, "states");
  EXPECT_EQ(states.size(), 51u);
  for (const auto& [prefix, e] : states) EXPECT_EQ(prefix.substr(0, 2), "ST") << prefix;
  EXPECT_EQ(rows({"--by", "state", "--prefix", "CA,stny"}, "states").size(), 2u);

  // The text labels what a row is.
  for (const auto& [by, head, count] :
       {std::tuple("entity", "Entity", "3 of 3 entities"), std::tuple("area", "Call area", "2 of 2 call areas"),
        std::tuple("state", "State", "1 of 1 states")}) {
    const char* prefixes = std::string(by) == "entity" ? "W6,G,VK" : std::string(by) == "area" ? "W6,VK2" : "STCA";
    const Result r = dx({"--by", by, "--prefix", prefixes, "--bands", "20"}, dir);
    EXPECT_NE(r.out.find(count), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(std::string("\nPfx   ") + head + " "), std::string::npos) << r.out;
  }
  EXPECT_NE(dx({"--prefix", "W6", "--bands", "20"}, dir).out.find("\nK     United States (W"), std::string::npos);
}

// --needed marks by the row: a U.S. QSO marks the USA (W6 said wkd while the
// California state record beside it said Good), and with --by state the state
// of its STATE field; --only-needed never offers a row worked on every open band.
TEST(DxCommand, TheLogMarksByEntityOrAreaOrStateConsistently) {
  const auto dir = testing::freshFolder();
  std::filesystem::copy_file(std::filesystem::path(ORBA_BINARY_DIR) / "ORBA.PFX", dir / "ORBA.PFX");
  const std::string log = (dir / "log.adi").string();
  std::ofstream(log) << "<EOH>\n"
                        "<CALL:4>K6XX <BAND:3>20m <STATE:2>CA <EOR>\n"
                        "<CALL:5>W1ABC <BAND:3>40m <EOR>\n"
                        "<CALL:6>KL7ABC <BAND:3>80m <STATE:2>AK <EOR>\n"
                        "<CALL:6>VK6ABC <BAND:3>20m <STATE:2>WA <EOR>\n";  // Western Australia, not Washington
  auto worked = [&](std::vector<std::string> more) {
    std::vector<std::string> args = {"--json", "--needed", log, "--bands", "80,40,20"};
    args.insert(args.end(), more.begin(), more.end());
    const Result r = dx(args, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    const json j = json::parse(r.out);
    json list = j.contains("states") ? j["states"] : j.contains("call_areas") ? j["call_areas"] : j["entities"];
    return workedBands(json{{"entities", list}});
  };
  auto entities = worked({});
  EXPECT_EQ(entities["K"], (std::vector<std::string>{"40m", "20m"}));
  EXPECT_EQ(entities["VK"], std::vector<std::string>{"20m"});
  EXPECT_EQ(entities.count("W6"), 0u);
  auto areas = worked({"--by", "area"});
  EXPECT_EQ(areas["W6"], std::vector<std::string>{"20m"});
  EXPECT_EQ(areas["W1"], std::vector<std::string>{"40m"});
  EXPECT_EQ(areas["VK6"], std::vector<std::string>{"20m"});
  EXPECT_EQ(areas.count("W2"), 0u);
  auto states = worked({"--by", "state"});
  EXPECT_EQ(states, (std::map<std::string, std::vector<std::string>>{{"STCA", {"20m"}}, {"STAK", {"80m"}}}));

  // Only the needed: no row is offered whose open bands are all worked.
  const std::string everything = (dir / "all.adi").string();
  {
    std::ofstream all(everything);
    all << "<EOH>\n";
    for (const char* band : {"80m", "40m", "20m"}) all << "<CALL:4>K6XX <BAND:3>" << band << " <STATE:2>CA <EOR>\n";
  }
  for (const char* by : {"entity", "state"}) {
    const Result r = dx({"--json", "--needed", everything, "--only-needed", "--bands", "80,40,20", "--by", by}, dir);
    const json j = json::parse(r.out);
    for (const json& e : j[std::string(by) == "state" ? "states" : "entities"])
      EXPECT_TRUE(e["prefix"] != (std::string(by) == "state" ? "STCA" : "K")) << by;
  }
}

// A QSO's band by its frequency at each edge of the table; a frequency in no
// band, a record without a call and a call of no entity each named on their
// record's line; the same log as ADX marks the same bands; a file that holds
// no record is no log.
TEST(DxCommand, LogBandEdgesAdxAndFilesThatAreNoLog) {
  const auto dir = testing::freshFolder();
  std::filesystem::copy_file(std::filesystem::path(ORBA_BINARY_DIR) / "ORBA.PFX", dir / "ORBA.PFX");
  const char* freqs[] = {"10.1", "10.15", "5.3305", "5.4065", "18.068", "18.168", "24.99", "24.89"};
  std::string adif = "<ADIF_VER:5>3.1.4<EOH>\n", adx =
                                                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                     "<ADX><HEADER><ADIF_VER>3.1.4</ADIF_VER></HEADER><RECORDS>\n";
  for (const char* f : freqs) {
    adif += "<CALL:4>JA1A<FREQ:" + std::to_string(std::strlen(f)) + ">" + f + "<EOR>\r\n";
    adx += std::string("<RECORD><CALL>JA1A</CALL><FREQ>") + f + "</FREQ></RECORD>\n";
  }
  adif += "<BAND:3>20m<DXCC:3>339<EOR>\n<CALL:4>QQ1Q<BAND:3>20m<EOR>\n<CALL:4>JA1B<FREQ:4>10.2<EOR>\n";
  adx +=
      "<RECORD><BAND>20m</BAND><DXCC>339</DXCC></RECORD>\n<RECORD><CALL>QQ1Q</CALL><BAND>20m</BAND></RECORD>\n"
      "<RECORD><CALL>JA1B</CALL><APP PROGRAMID=\"LOG\" FIELDNAME=\"X\">1</APP><FREQ>10.2</FREQ></RECORD>\n"
      "</RECORDS></ADX>\n";
  // By content, not by name: the ADX log is called .adi here.
  for (const auto& [name, text] : {std::pair{"log.adi", adif}, std::pair{"adx.adi", adx}}) {
    const std::string log = (dir / name).string();
    std::ofstream(log, std::ios::binary) << text;
    const Result r = dx({"--json", "--prefix", "JA", "--needed", log}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> bands = {"60m", "30m", "17m", "12m"};
    EXPECT_EQ(workedBands(json::parse(r.out))["JA"], bands) << name;
    std::string told = "orba36: warning: " + log + ": record 9: it has no CALL; left out\n";
    told += "orba36: warning: " + log + ": record 10: the call QQ1Q is of no entity of the location file; left out\n";
    told += "orba36: warning: " + log + ": record 11, field FREQ: \"10.2\" is in no amateur band\n";
    EXPECT_EQ(r.err, told) << name;
  }

  struct NoLog {
    const char* name;
    const char* text;
    const char* warning;  // before the refusal, when any
  } noLogs[] = {
      {"notes.txt", "Worked JA1A on 20m today, and G3ABC.\n", ""},
      {"empty.adi", "", ""},
      {"header.adi", "Exported <ADIF_VER:5>3.1.4<EOH>\n", ""},
      {"empty.adx", "<?xml version=\"1.0\"?><ADX><HEADER/><RECORDS/></ADX>", ""},
      {"cut.adx", "<?xml version=\"1.0\"?>\n<ADX><HEADER><ADIF_VER>3",
       ": the ADX log is damaged at line 2 (cut short inside an element); the records before it are read\n"},
  };
  for (const NoLog& c : noLogs) {
    const std::string file = (dir / c.name).string();
    std::ofstream(file, std::ios::binary) << c.text;
    const Result r = dx({"--prefix", "JA", "--needed", file}, dir);
    EXPECT_EQ(r.status, 1) << c.name;
    std::string told = *c.warning ? "orba36: warning: " + file + c.warning : std::string();
    told += "orba36: --needed: " + file + " holds no record: not an ADIF or ADX log\n";
    EXPECT_EQ(r.err, told) << c.name;
  }
}

// What real logs hold: the DXCC number the award services confirm decides
// the entity (KG4NXT, DXCC 291, is the USA, not Guantanamo Bay; --by area
// still takes the call's own area, W4); a value with a line end inside its
// length reads; bands the predictions do not cover are one line for the log,
// never one a QSO; the end marker ends the log without a word.
TEST(DxCommand, RealLogsTheirEntityNumbersValuesBandsAndEndMarkers) {
  const auto dir = testing::freshFolder();
  std::filesystem::copy_file(std::filesystem::path(ORBA_BINARY_DIR) / "ORBA.PFX", dir / "ORBA.PFX");
  const std::string log = (dir / "lotw.adi").string();
  std::ofstream(log, std::ios::binary)
      << "ARRL Logbook of the World Status Report\n<PROGRAMID:4>LoTW\n<eoh>\n"
         "<CALL:6>KG4NXT\n<BAND:3>20M\n<DXCC:3>291\n<eor>\n"
         "<CALL:5>KG4AB\n<BAND:3>40M\n<eor>\n"                               // no DXCC: the table's Guantanamo
         "<CALL:5>G3ABC\n<BAND:4>15m\n<DXCC:1>0\n<eor>\n"                    // DXCC 0 is none: the call decides
         "<CALL:6>JA1ABC<BAND:3>2m\n<eor>\n<CALL:6>JA1ABD<BAND:2>2M<eor>\n"  // 2 m by BAND
         "<CALL:6>JA1ABE<FREQ:7>432.100<eor>\n"                              // 70 cm by FREQ
         "<CALL:6>JA1ABF<BAND:4>160m<FREQ:5>1.840<eor>\n"
         "<CALL:6>JA1ABG<eor>\n"  // no band at all: placed, on none
         "<CALL:6>JA1ABH<FREQ:7>14.074\r\n<eor>\n"
         "<CALL:6>JA1ABI<FREQ:5>5.262<eor>\n"  // the log format's 60 m, beyond the predictions' edges
         "\n<APP_LoTW_EOF>\n";
  const Result r = dx({"--json", "--prefix", "K,KG4,G,JA", "--bands", "60,40,20,15", "--needed", log}, dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "orba36: warning: " + log +
                       ": 4 QSOs on bands the predictions do not cover: 2m 2, 160m 1, 70cm 1; 1 QSO gives neither "
                       "BAND nor FREQ\n");
  const json j = json::parse(r.out);
  EXPECT_EQ(j["inputs"]["log"]["qsos"], 10);
  EXPECT_EQ(j["inputs"]["log"]["placed"], 10);
  auto worked = workedBands(j);
  EXPECT_EQ(worked["K"], std::vector<std::string>{"20m"});
  EXPECT_EQ(worked["KG4"], std::vector<std::string>{"40m"});
  EXPECT_EQ(worked["G"], std::vector<std::string>{"15m"});
  EXPECT_EQ(worked["JA"], (std::vector<std::string>{"60m", "20m"}));
  const Result areas = dx({"--json", "--by", "area", "--prefix", "W4,W1", "--bands", "20", "--needed", log}, dir);
  ASSERT_EQ(areas.status, 0) << areas.err;
  worked = workedBands(json{{"entities", json::parse(areas.out)["call_areas"]}});
  EXPECT_EQ(worked["W4"], std::vector<std::string>{"20m"});
  EXPECT_EQ(worked.count("W1"), 0u);
  // A special suffix of digits was refused by --call ("no entry matches").
  const Result belgium = dx({"--json", "--call", "ON4CB/70", "--bands", "20"}, dir);
  ASSERT_EQ(belgium.status, 0) << belgium.err;
  EXPECT_EQ(json::parse(belgium.out)["entities"][0]["prefix"], "ON");
}

// A log's bytes in a warning never reach the terminal as they are: a title
// sequence in a band, a PNG renamed .adi.
TEST(DxCommand, LogWarningsShowTheLogsBytesEscaped) {
  const auto dir = testing::freshFolder();
  const std::string log = (dir / "evil.adi").string();
  std::ofstream(log, std::ios::binary) << "<CALL:6>JA1ABC<BAND:23>20m\x1b]2;HACKED\x07\x1b[41mEVIL<EOR>\n"
                                          "<CALL:6>JA1ABC<BAND:3>20m<EOR>\n";
  const std::string png = (dir / "picture.adi").string();
  {
    std::ofstream out(png, std::ios::binary);
    out << "\x89PNG\r\n\x1a\n";
    for (int i = 0; i < 2000; ++i) out << char(i * 37 % 256);
  }
  for (const std::string& file : {log, png}) {
    const Result r = dx({"--prefix", "JA", "--bands", "20", "--needed", file}, dir);
    for (char c : r.err) EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 32) << file << ": " << r.err;
    for (const std::string& line : {r.err}) EXPECT_LT(line.size(), 2000u) << file;
  }
  // UTF-16 that is no ADX: one line, never a line for each field it seems to hold.
  const std::string wide = (dir / "wide.adi").string();
  {
    std::ofstream out(wide, std::ios::binary);
    out << "\xFF\xFE";
    for (char c : std::string("<CALL:6>JA1ABC<BAND:3>20m<EOR>\n")) out << c << '\0';
  }
  const Result refused = dx({"--prefix", "JA", "--needed", wide}, dir);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err.substr(refused.err.find('\n') + 1),
            "orba36: --needed: " + wide + ": it is UTF-16 text, which an ADIF log never is (save it as UTF-8)\n");
  const Result r = dx({"--prefix", "JA", "--bands", "20", "--needed", log}, dir);
  EXPECT_NE(r.err.find("field BAND: \"20m\\x1b]2;HACKED\\x07\\x1b[41mEVIL\" is not a band"), std::string::npos)
      << r.err;
}

// 30 m with a voice mode: the band carries no SSB, and a QSO on it is worked
// in every form of the answer (the text showed "-", CSV had no row, the JSON
// said worked; the inputs gave the band 0.0 MHz).
TEST(DxCommand, ABandWithoutTheEmissionIsTheSameAnswerInEveryForm) {
  const auto dir = testing::freshFolder();
  const std::string log = (dir / "log.adi").string();
  std::ofstream(log) << "<CALL:6>JA1ABC<BAND:3>30m<MODE:3>FT8<DXCC:3>339<EOR>\n";
  const std::vector<std::string> args = {"--prefix", "JA", "--bands", "40,30", "--needed", log};
  auto with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), args.begin(), args.end());
    const Result r = dx(more, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  };
  const json j = json::parse(with({"--json"}));
  EXPECT_EQ(j["inputs"]["bands"][1], json::parse(R"({"band":"30m","freq_mhz":null})"));
  EXPECT_EQ(j["entities"][0]["bands"][1], json::parse(R"({"band":"30m","freq_mhz":null,"worked":true,"rated":false})"));
  const std::string csv = with({"--csv"});
  EXPECT_NE(csv.find("\nJA,Japan,,"), std::string::npos) << csv;
  EXPECT_NE(csv.find(",30m,,,,,,,,1\n"), std::string::npos) << csv;
  const std::string text = with({});
  const std::string row = text.substr(text.find("\nJA ") + 1);
  EXPECT_EQ(row.substr(row.size() - 4), "wkd\n") << text;
  // Not worked, the band is not used, in every form.
  std::ofstream(log) << "<CALL:6>JA1ABC<BAND:3>40m<DXCC:3>339<EOR>\n";
  EXPECT_NE(with({"--csv"}).find(",30m,,,,,,,,0\n"), std::string::npos);
  const std::string plain = with({});
  EXPECT_EQ(plain.substr(plain.size() - 2), "-\n") << plain;
}

// orba36 serve runs dx for every request: the log it was started with is
// read once, and again only when the file changes.
TEST(DxCommand, TheNeededLogIsReadOnceWhileItsFileStaysAsItWas) {
  const auto dir = testing::freshFolder();
  const std::string log = (dir / "log.adi").string();
  std::ofstream(log) << "<CALL:6>JA1ABC<BAND:3>20m<DXCC:3>339<EOR>\n";
  const std::vector<std::string> args = {"--json", "--prefix", "JA", "--bands", "40,20", "--needed", log};
  const std::size_t before = cli::neededLogReads();
  const json first = json::parse(dx(args, dir).out);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(json::parse(dx(args, dir).out), first);
  EXPECT_EQ(cli::neededLogReads(), before + 1);
  std::ofstream(log) << "<CALL:6>JA1ABC<BAND:3>40m<DXCC:3>339<EOR>\n<CALL:6>JA1ABC<BAND:3>20m<DXCC:3>339<EOR>\n";
  EXPECT_EQ(workedBands(json::parse(dx(args, dir).out))["JA"], (std::vector<std::string>{"40m", "20m"}));
  EXPECT_EQ(cli::neededLogReads(), before + 2);
}

// The peak resident memory of this process since the last reset, in kB; -1
// where the kernel does not let it be reset.
long peakSinceReset(bool reset) {
  if (reset) {
    std::ofstream clear("/proc/self/clear_refs");
    if (!(clear << "5" << std::flush)) return -1;
  }
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// A log of 40 MB took the file and a tree of it (a 250 MB ADX log, 4.2 GB):
// read as a stream, it takes the memory of the QSOs kept, in ADIF and ADX.
TEST(DxCommand, TheNeededLogIsReadInTheMemoryOfItsQsos) {
#ifdef ORBA_SANITIZED
  GTEST_SKIP() << "the peak memory of an instrumented process is not the program's";
#endif
  const auto dir = testing::freshFolder();
  const std::string comment(2000, 'c');
  for (const bool adx : {false, true}) {
    const std::string log = (dir / (adx ? "big.adx" : "big.adi")).string();
    {
      std::ofstream out(log, std::ios::binary);
      out << (adx ? "<?xml version=\"1.0\"?>\n<ADX><RECORDS>\n" : "<EOH>\n");
      for (int i = 0; i < 20000; ++i) {
        if (adx)
          out << "<RECORD><CALL>JA1ABC</CALL><BAND>20m</BAND><COMMENT>" << comment << "</COMMENT></RECORD>\n";
        else
          out << "<CALL:6>JA1ABC<BAND:3>20m<COMMENT:2000>" << comment << "<EOR>\n";
      }
      out << (adx ? "</RECORDS></ADX>\n" : "");
    }
    const long before = peakSinceReset(true);
    if (before < 0) GTEST_SKIP() << "the peak memory cannot be reset here";
    const Result r = dx({"--json", "--prefix", "JA", "--bands", "20", "--needed", log}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(json::parse(r.out)["inputs"]["log"]["qsos"], 20000);
    EXPECT_LT(peakSinceReset(false) - before, 20 * 1024) << (adx ? "ADX" : "ADIF");
  }
}

// A name of the location file in the code page's upper half (an A with a
// ring, 0x8F): the JSON outputs aborted on the byte, which is no UTF-8; they
// say the character as the screens show it.
TEST(JsonOutputs, CodePageNamesAreWrittenAsUtf8) {
  const auto dir = testing::freshFolder();
  std::filesystem::copy_file(std::filesystem::path(ORBA_BINARY_DIR) / "ORBA.PFX", dir / "ORBA.PFX");
  const std::string qth = (dir / "ORBA.QTH").string();
  std::string bytes;
  {
    std::ifstream in(qth, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const auto at = bytes.find("England ");
  ASSERT_NE(at, std::string::npos);
  bytes[at] = '\x8F';
  std::ofstream(qth, std::ios::binary) << bytes;
  const std::string shown = "\xC3\x85ngland";  // U+00C5
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"dx", "--json", "--prefix", "G", "--bands", "20"},
           {"bands", "--json"},
           {"calc", "--json", "--remote-prefix", "G"},
       }) {
    const Result r = testing::run(args, dir);
    ASSERT_EQ(r.status, 0) << args[0] << ": " << r.err;
    EXPECT_NE(json::parse(r.out).dump().find(shown), std::string::npos) << args[0];
  }
}

}  // namespace
}  // namespace orba
