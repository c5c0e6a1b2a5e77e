// The command line: JSON output, option errors, the settings file as the
// source of defaults, and text output that is the hard-copy print-out.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "cli/command_options.h"
#include "cli/option_table.h"
#include "locations/qth_file.h"
#include "settings/settings_file.h"
#include "support/command_run.h"
#include "support/folders.h"
#include "support/sample_params.h"

namespace orba {
namespace {

using nlohmann::json;

using testing::Result;
using testing::run;

// Runs orba36 with argument lists and checks the exit status, the printed answer and the error
// text that run gives back. Several tests place or change ORBA.PFX, ORBA.QTH or ORBA36.INI in
// their folder between runs, so the steps inside them depend on their order. Tables of keys,
// refused options and locators feed loops, while with adds a fixed date and time so that the
// answers do not hang on the clock. Where a status is checked, 0 is an answer, 1 a data file that
// is missing or unusable and 2 a mistake in the options.
const std::vector<std::string> kWhen = {"--date", "2024-06-15", "--time", "14:30"};

// Takes args by value and returns the longer list, leaving the caller's alone. Calls nest:
// with(with({"calc"}, a)) gives calc, then a, then --date and --time. The locator test also uses
// it with a second list of its own, simply to join two lists of texts.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more = kWhen) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Names every pass object carries: the listing's and the other named values.
const char* kNames[] = {
    "FR",    "FT",   "TD",   "HR%",  "MN%",   "AE1",  "AE2",     "AEC1",    "AEC2",    "AEF1",    "AEF2",  "AEE1",
    "AEE2",  "NN%",  "PASS", "AI1",  "AI5",   "HA",   "foF1",    "foF2",    "MUF1",    "MUF2",    "EMUF1", "EMUF2",
    "FECO",  "foE",  "MUF",  "EMUF", "EMODE", "CHI1", "CHI2",    "LPWR",    "AGL",     "AGR",     "LP",    "LABS",
    "LDIST", "LAU",  "LTER", "LREF", "LION",  "FS",   "SS",      "SR%",     "DX%",     "FS1",     "FS2",   "SS1",
    "SS2",   "SN1",  "SN2",  "XF",   "YD",    "XD",   "XM",      "FA",      "FC",      "GA",      "QA",    "QB",
    "QC",    "QD",   "QV",   "QR",   "QS",    "QT",   "RBW",     "SN",      "FF",      "FZ",      "CHI4",  "CHI5",
    "PP%",   "DIST", "LAZ",  "RAZ",  "LGML",  "RGML", "PTLATD1", "PTLATD5", "PTLOND1", "PTGMLD5", "DECL",  "GHA",
    "XFP1",  "XFP2", "HM1",  "HM2",  "FOF1",  "FOF2", "SKIPKM",  "EBLOCK",  "LOMUF",   "SLANT",   "AIM",   "LFOC",
    "AUR1",  "AUR2", "AUR3", "PP1%", "PP2%",  "skip", "symbol"};

// One run at 14.2 MHz is checked in both pass objects, then a run with --chordal shows that a
// chordal path has the first pass only. The expected TD of 14.5 is kWhen's 14:30 as decimal hours,
// 14 + 30/60.
TEST(CommandLine, CalcJsonHoldsBothPassesUnderTheListingNames) {
  auto dir = testing::freshFolder();
  Result r = run(with({"calc", "--json", "--freq", "14.2"}), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  json j = json::parse(r.out);
  for (const char* pass : {"pass1", "pass2"}) {
    // Asserted rather than expected: j is not const, so j[pass] on a missing key would quietly add
    // a null and the lines below would report misleading failures.
    ASSERT_TRUE(j.contains(pass));
    for (const char* name : kNames) EXPECT_TRUE(j[pass].contains(name)) << pass << " " << name;
    EXPECT_EQ(j[pass]["FT"], 14.2);
    EXPECT_EQ(j[pass]["TD"], 14.5);
    EXPECT_EQ(j[pass]["symbol"].get<std::string>().size(), 1u);
  }
  EXPECT_EQ(j["pass1"]["PASS"], 1);
  EXPECT_EQ(j["pass2"]["PASS"], 2);
  // The second pass has one hop more than the first, so 2 hops in pass1 must be 3 in pass2.
  EXPECT_EQ(j["pass2"]["NN%"], j["pass1"]["NN%"].get<int>() + 1);
  EXPECT_EQ(j["pass1"]["SN"], j["pass1"]["SN1"]);
  EXPECT_EQ(j["pass2"]["SN"], j["pass2"]["SN2"]);

  Result chordal = run(with({"calc", "--json", "--chordal"}), dir);
  ASSERT_EQ(chordal.status, 0) << chordal.err;
  json c = json::parse(chordal.out);
  EXPECT_TRUE(c.contains("pass1"));
  EXPECT_FALSE(c.contains("pass2"));
}

// The JSON keys of each output and their types, as the README documents them.
// A type is one letter each: n number, s string, b boolean, o object,
// a array, z null; "nz" allows a number or null.
struct KeyType {
  // A number in the path is a place in an array, so /hours/0/hour looks at the first hour only.
  // The % in names such as NN% is plain text in a JSON pointer.
  const char* pointer;  // JSON pointer below the output's root
  const char* types;
};

// Common to calc, chart and bands, and therefore checked against all three outputs. Entries with z
// can be null: a site given without a call sign has a null call, as JsonValuesSayWhatTheTextSays
// checks.
const KeyType kInputKeys[] = {
    {"/format", "n"},
    {"/inputs/date", "s"},
    {"/inputs/time_utc", "s"},
    {"/inputs/local/lat", "n"},
    {"/inputs/local/lon", "n"},
    {"/inputs/local/name", "s"},
    {"/inputs/local/prefix", "sz"},
    {"/inputs/local/call", "sz"},
    {"/inputs/local/cq_zone", "nz"},
    {"/inputs/local/itu_zone", "nz"},
    {"/inputs/remote/lat", "n"},
    {"/inputs/remote/lon", "n"},
    {"/inputs/remote/name", "s"},
    {"/inputs/remote/prefix", "sz"},
    {"/inputs/remote/call", "sz"},
    {"/inputs/flux", "n"},
    {"/inputs/ssn", "n"},
    {"/inputs/a_index", "n"},
    {"/inputs/freq_mhz", "n"},
    {"/inputs/power_w", "n"},
    {"/inputs/bandwidth_hz", "n"},
    {"/inputs/noise", "s"},
    {"/inputs/zone", "s"},
    {"/inputs/local_antenna/type", "s"},
    {"/inputs/local_antenna/height_ft", "nz"},
    {"/inputs/remote_antenna/type", "s"},
    {"/inputs/remote_antenna/height_ft", "nz"},
    {"/inputs/gain", "sn"},
    {"/inputs/takeoff_deg", "n"},
    {"/inputs/antipodal_pct", "n"},
    {"/inputs/path_modes/long_path", "b"},
    {"/inputs/path_modes/chordal_hop", "b"},
    {"/inputs/path_modes/antipodean", "b"},
};

// The first pass of the summary is listed key by key and the second by one key, which is enough to
// show that it is there. Only a few names of pass1 and pass2 stand here, since kNames covers those
// objects.
const KeyType kCalcKeys[] = {
    {"/summary/distance_km", "n"},
    {"/summary/long_path", "b"},
    {"/summary/local_beam_deg", "n"},
    {"/summary/remote_beam_deg", "n"},
    {"/summary/muf_mhz", "n"},
    {"/summary/mode", "s"},
    {"/summary/skip_km", "nz"},
    {"/summary/passes/0/pass", "n"},
    {"/summary/passes/0/angle", "s"},
    {"/summary/passes/0/hops", "n"},
    {"/summary/passes/0/chordal_hop", "b"},
    {"/summary/passes/0/elevation_deg", "n"},
    {"/summary/passes/0/path_loss_db", "n"},
    {"/summary/passes/0/field_strength_dbuv_m", "n"},
    {"/summary/passes/0/signal_dbm", "n"},
    {"/summary/passes/0/s_units", "nz"},
    {"/summary/passes/0/over_s9_db", "nz"},
    {"/summary/passes/0/noise_dbm", "n"},
    {"/summary/passes/0/snr_db", "n"},
    {"/summary/passes/0/probability_pct", "n"},
    {"/summary/passes/0/symbol", "s"},
    {"/summary/passes/1/elevation_deg", "n"},
    {"/pass1/NN%", "n"},
    {"/pass1/skip", "s"},
    {"/pass2/symbol", "s"},
};

// DIST, LAZ and RAZ stand beside distance_km, local_beam_deg and remote_beam_deg: the same path
// under two sets of names, and both must stay. Only the first hour and its first cell are looked
// at.
const KeyType kChartKeys[] = {
    {"/units/value", "s"},
    {"/units/steps", "s"},
    {"/hours/0/hour", "n"},
    {"/hours/0/luf", "nz"},
    {"/hours/0/luf_text", "s"},
    {"/hours/0/emark", "s"},
    {"/hours/0/e_layer", "sz"},
    {"/hours/0/muf", "n"},
    {"/hours/0/cells/0/mhz", "n"},
    {"/hours/0/cells/0/char", "s"},
    {"/hours/0/cells/0/multipath", "b"},
    {"/hours/0/cells/0/optimum", "b"},
    {"/hours/0/cells/0/snr_db", "n"},
    {"/hours/0/cells/0/signal_dbm", "n"},
    {"/DIST", "n"},
    {"/LAZ", "n"},
    {"/RAZ", "n"},
    {"/distance_km", "n"},
    {"/local_beam_deg", "n"},
    {"/remote_beam_deg", "n"},
};

// Used together with kInputKeys, which has no emission because calc and chart do not take that
// option. The numbers may be null, since an entry with an incorrect prefix has no prediction to
// give.
const KeyType kBandKeys[] = {
    {"/inputs/emission", "s"},
    {"/entries/0/r", "n"},
    {"/entries/0/prefix", "s"},
    {"/entries/0/name", "sz"},
    {"/entries/0/status", "s"},
    {"/entries/0/rating", "s"},
    {"/entries/0/probability_pct", "nz"},
    {"/entries/0/snr_db", "nz"},
    {"/entries/0/signal_dbm", "nz"},
    {"/entries/0/muf_mhz", "nz"},
    {"/entries/0/beam_deg", "nz"},
    {"/entries/0/multipath", "bz"},
};

// is_number covers whole numbers and fractions alike, so 14 and 14.5 both give n. What is left at
// the end is null, as parsed JSON text has no further types.
char typeLetter(const json& v) {
  if (v.is_number()) return 'n';
  if (v.is_string()) return 's';
  if (v.is_boolean()) return 'b';
  if (v.is_object()) return 'o';
  if (v.is_array()) return 'a';
  return 'z';
}

// Walks a table from begin up to, but not including, end. The ASSERT leaves only this function, so
// after a missing key the rest of that table is skipped while the calling test goes on with its
// next check.
void expectKeys(const json& j, const KeyType* begin, const KeyType* end, const std::string& what) {
  for (const KeyType* k = begin; k != end; ++k) {
    const json::json_pointer at(k->pointer);
    ASSERT_TRUE(j.contains(at)) << what << " " << k->pointer;
    // A key passes if its letter occurs anywhere in types: null gives z, which "nz" holds, while a
    // text gives s, which it does not.
    EXPECT_NE(std::string(k->types).find(typeLetter(j[at])), std::string::npos)
        << what << " " << k->pointer << " is " << j[at];
  }
}

TEST(CommandLine, JsonKeysAndTheirTypes) {
  auto dir = testing::freshFolder();
  std::filesystem::copy_file(std::filesystem::path(ORBA_BINARY_DIR) / "ORBA.PFX", dir / "ORBA.PFX");
  // The band openings' remote sites are the settings' prefixes: no remote site of their own.
  struct Sites {
    std::vector<std::string> local, remote;
  };
  // The first element adds no options, so the sites come from the settings. The second names both
  // sites by call sign, which needs the ORBA.PFX copied above, and uses the VE antenna, which
  // takes no height.
  const Sites sites[] = {{}, {{"--local-call", "W1AW", "--local-antenna", "VE"}, {"--remote-call", "G3ABC/P"}}};
  for (const auto& site : sites) {
    // The inner calls add the local and then the remote options, the outermost the date and time.
    // If a run prints no JSON, parse throws and the test fails there.
    json calc = json::parse(run(with(with(with({"calc", "--json"}, site.local), site.remote)), dir).out);
    expectKeys(calc, std::begin(kInputKeys), std::end(kInputKeys), "calc");
    expectKeys(calc, std::begin(kCalcKeys), std::end(kCalcKeys), "calc");
    json chart = json::parse(run(with(with(with({"chart", "--json"}, site.local), site.remote)), dir).out);
    expectKeys(chart, std::begin(kInputKeys), std::end(kInputKeys), "chart");
    expectKeys(chart, std::begin(kChartKeys), std::end(kChartKeys), "chart");
    // Only site.local is added here, since bands refuses --remote-call.
    json bands = json::parse(run(with(with({"bands", "--json", "--emission", "cw"}, site.local)), dir).out);
    expectKeys(bands, std::begin(kInputKeys), std::end(kInputKeys), "bands");
    expectKeys(bands, std::begin(kBandKeys), std::end(kBandKeys), "bands");
  }
}

// Ties the JSON to the other views of the same prediction: the summary to the pass objects, a null
// skip distance to the words of the readable text, the chart to calc, and each band entry's rating
// to its status.
TEST(CommandLine, JsonValuesSayWhatTheTextSays) {
  auto dir = testing::freshFolder();
  std::filesystem::copy_file(std::filesystem::path(ORBA_BINARY_DIR) / "ORBA.PFX", dir / "ORBA.PFX");
  json calc = json::parse(run(with({"calc", "--json", "--remote-call", "JA1ABC", "--flux", "150"}), dir).out);
  EXPECT_EQ(calc["format"], 1);
  EXPECT_EQ(calc["inputs"]["date"], "2024-06-15");
  EXPECT_EQ(calc["inputs"]["time_utc"], "14:30");
  EXPECT_EQ(calc["inputs"]["flux"], 150);
  EXPECT_EQ(calc["inputs"]["remote"]["prefix"], "JA1");
  EXPECT_EQ(calc["inputs"]["remote"]["call"], "JA1ABC");
  EXPECT_EQ(calc["inputs"]["remote"]["cq_zone"], 25);
  EXPECT_EQ(calc["inputs"]["local"]["call"], nullptr);
  const json& summary = calc["summary"];
  // The summary drops the fraction rather than rounding: a DIST of 9123.8 must appear as 9123.
  EXPECT_EQ(summary["distance_km"], std::floor(calc["pass1"]["DIST"].get<double>()));
  EXPECT_EQ(summary["local_beam_deg"], calc["pass1"]["LAZ"]);
  EXPECT_EQ(summary["passes"].size(), 2u);
  EXPECT_EQ(summary["passes"][1]["hops"], calc["pass2"]["NN%"]);
  EXPECT_EQ(summary["passes"][0]["symbol"], calc["pass1"]["symbol"]);
  // The elevation as the analysis pages show it: floored to a tenth.
  const double ae = calc["pass1"]["AE1"].get<double>() * 180 / M_PI;
  // AE1 is in radians. 12.37 degrees becomes 123.7, is floored to 123 and shown as 12.3; the 1e-6
  // keeps a value such as 12.3 from falling to 12.2 when it is stored a hair too low.
  EXPECT_NEAR(summary["passes"][0]["elevation_deg"].get<double>(), std::floor(ae * 10 + 1e-6) / 10, 1e-9);

  // 50 MHz lies above the MUF of this path, so there is no skip distance: a null in the summary,
  // but a text under pass1.
  json above = json::parse(run(with({"calc", "--json", "--freq", "50"}), dir).out);
  EXPECT_EQ(above["summary"]["skip_km"], nullptr);
  EXPECT_EQ(above["pass1"]["skip"], " f over MUF");
  // The readable summary says it in words.
  const std::string aboveText = run(with({"calc", "--freq", "50"}), dir).out;
  EXPECT_NE(aboveText.find(" mode), no skip distance (the frequency is above the MUF)\n"), std::string::npos)
      << aboveText;
  json below = json::parse(run(with({"calc", "--json", "--freq", "7"}), dir).out);
  // Asserted first because get<int> below would throw on a null. 7 MHz is the opposite case of 50,
  // with a skip distance that the readable text must give as the same whole number.
  ASSERT_TRUE(below["summary"]["skip_km"].is_number());
  EXPECT_NE(run(with({"calc", "--freq", "7"}), dir)
                .out.find(" mode), skip " + std::to_string(below["summary"]["skip_km"].get<int>()) + " km\n"),
            std::string::npos);

  json chart = json::parse(run(with({"chart", "--json", "--signal", "--db"}), dir).out);
  EXPECT_EQ(chart["units"], json::parse(R"({"value": "signal", "steps": "db"})"));
  // One name per quantity: the chart's path under calc's names, beside its own.
  json sameCalc = json::parse(run(with({"calc", "--json"}), dir).out);
  for (const char* key : {"distance_km", "local_beam_deg", "remote_beam_deg"})
    EXPECT_EQ(chart[key], sameCalc["summary"][key]) << key;
  EXPECT_EQ(chart["distance_km"], std::floor(chart["DIST"].get<double>()));
  EXPECT_EQ(chart["local_beam_deg"], chart["LAZ"]);
  EXPECT_EQ(chart["remote_beam_deg"], chart["RAZ"]);
  for (const json& hour : chart["hours"]) {
    // An hour without a LUF has null in luf and a single blank in luf_text; otherwise the text
    // must read back as the same whole number. stoi passes over leading blanks, so padding does no
    // harm.
    const std::string text = hour["luf_text"];
    if (hour["luf"].is_null())
      EXPECT_EQ(text, " ");
    else
      EXPECT_EQ(std::stoi(text), hour["luf"].get<int>());
    const std::string emark = hour["emark"];
    // Only E and e have a word, most and some. For another mark json() is null, so e_layer must be
    // null as well.
    EXPECT_EQ(hour["e_layer"], emark == "E" ? json("most") : emark == "e" ? json("some") : json());
  }

  // Band openings: one entry of every kind, incorrect prefixes included.
  json bands = json::parse(run(with({"bands", "--json", "--emission", "cw", "--freq", "21.3"}), dir).out);
  ASSERT_EQ(bands["entries"].size(), 15u);
  // rating decides what status may say: above_muf goes with a bare number, the probability, and
  // closed and incorrect_prefix with fixed words. The last branch reads a rating other than good
  // or fair as Poor, so a new rating needs its own branch here.
  for (const json& e : bands["entries"]) {
    const std::string rating = e["rating"], status = e["status"];
    EXPECT_FALSE(e.contains("bearing"));
    if (rating == "incorrect_prefix") {
      EXPECT_EQ(status, "Incorrect prefix");
      EXPECT_TRUE(e["snr_db"].is_null());
    } else if (rating == "above_muf") {
      EXPECT_EQ(std::stoi(status), e["probability_pct"].get<int>()) << e;
    } else if (rating == "closed") {
      EXPECT_EQ(status, "Closed");
    } else {
      EXPECT_EQ(status, rating == "good" ? "Good" : rating == "fair" ? "Fair" : "Poor") << e;
    }
  }
  EXPECT_EQ(bands["entries"][7]["prefix"], "G");
  EXPECT_EQ(bands["inputs"]["emission"], "CW");
}

// One refused command line and two texts that its single error line must contain: the option at
// fault and the values it takes. For options that exclude each other, accepted holds the other
// option's name instead.
struct ErrorCase {
  std::vector<std::string> args;
  const char* option;
  const char* accepted;
};
// Many of the numbers sit just outside a limit, such as 63 for 64 to 362 or 46 for 0 to 45, so a
// limit widened by one shows here. The limits of --gain are themselves refused, hence -10 and 30.
const ErrorCase kErrors[] = {
    {{"calc", "--flux", "63"}, "--flux", "64 to 362"},
    {{"calc", "--flux", "abc"}, "--flux", "64 to 362"},
    {{"calc", "--ssn", "301"}, "--ssn", "0 to 300"},
    {{"calc", "--a-index", "401"}, "--a-index", "0 to 400"},
    {{"calc", "--k-index", "10"}, "--k-index", "0 to 9"},
    {{"calc", "--freq", "1.99"}, "--freq", "2 to 55"},
    {{"calc", "--power", "0"}, "--power", "1 to 500000"},
    {{"calc", "--power", "600000"}, "--power", "1 to 500000"},
    {{"calc", "--bandwidth", "9"}, "--bandwidth", "10 to 20000"},
    {{"calc", "--local", "90,100"}, "--local", "-89.9 to 89.9"},
    {{"calc", "--remote", "45,180.5"}, "--remote", "-180 to 180"},
    {{"calc", "--remote", "45"}, "--remote", "LAT,LON"},
    {{"calc", "--date", "2023-02-29"}, "--date", "a day of that month"},
    {{"calc", "--date", "1699-12-31"}, "--date", "1700 to 2999"},
    {{"calc", "--date", "15.6.2024"}, "--date", "YYYY-MM-DD"},
    {{"calc", "--time", "24:00"}, "--time", "0 to 23"},
    {{"calc", "--time", "12:60"}, "--time", "0 to 59"},
    {{"calc", "--noise", "XX"}, "--noise", "UR, RE, RU, QU or VE"},
    {{"calc", "--zone", "VE9"}, "--zone", "VE1 to VE8"},
    {{"calc", "--local-antenna", "VE:50"}, "--local-antenna", "10 to 300"},
    {{"calc", "--remote-antenna", "TH:301"}, "--remote-antenna", "10 to 300"},
    {{"calc", "--remote-antenna", "YAGI"}, "--remote-antenna", "VE, DI:FEET or TH:FEET"},
    {{"calc", "--gain", "0"}, "--gain", "above -10 and below 30"},
    {{"calc", "--gain", "30"}, "--gain", "above -10 and below 30"},
    {{"calc", "--gain", "-10"}, "--gain", "above -10 and below 30"},
    {{"calc", "--takeoff", "46"}, "--takeoff", "0 to 45"},
    {{"calc", "--takeoff", "2.5"}, "--takeoff", "whole number"},
    {{"calc", "--antipodal", "101"}, "--antipodal", "0 to 100"},
    {{"calc", "--remote-prefix", "ZZZZ"}, "--remote-prefix", "prefix of the location file"},
    {{"calc", "--local-prefix", "W-1"}, "--local-prefix", "1 to 4 letters and digits"},
    {{"bands", "--emission", "XX"}, "--emission", "CW, RT, TO, SS, AM or FM"},
    // Read at the fourth and fifth characters, a display form and any text
    // around a code were taken for the emission.
    {{"bands", "--emission", "  (CW)"}, "--emission", "CW, RT, TO, SS, AM or FM"},
    {{"bands", "--emission", "abcCW"}, "--emission", "CW, RT, TO, SS, AM or FM"},
    {{"calc", "--flux", "100", "--ssn", "50"}, "--flux", "--ssn"},
    {{"calc", "--long-path", "--chordal"}, "--long-path", "--chordal"},
    {{"chart", "--emission", "CW"}, "--emission", ""},
    {{"calc", "--bogus"}, "--bogus", ""},
    {{}, "subcommand", ""},
};

TEST(CommandLine, OptionErrorsExitTwoWithOneLineNamingTheOptionAndItsRange) {
  auto dir = testing::freshFolder();
  for (const auto& c : kErrors) {
    // A case with its own --date or --time gets no more of them: a second --date would be refused
    // as given twice, and the range under test would not be reached.
    bool timed = std::find(c.args.begin(), c.args.end(), "--date") != c.args.end() ||
                 std::find(c.args.begin(), c.args.end(), "--time") != c.args.end();
    Result r = run(timed ? c.args : with(c.args), dir);
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    EXPECT_EQ(r.status, 2) << shown;
    EXPECT_EQ(r.out, "") << shown;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << shown << r.err;
    EXPECT_NE(r.err.find(c.option), std::string::npos) << shown << r.err;
    EXPECT_NE(r.err.find(c.accepted), std::string::npos) << shown << r.err;
  }
}

// Mistakes of the command line itself, each told in one line of our words.
const std::pair<std::vector<std::string>, const char*> kMistakes[] = {
    {{"--bogus"}, "there is no option --bogus (see orba36 --help)"},
    {{"--freq", "14"},
     "--freq is an option of calc, bands and map; give it after the subcommand (orba36 calc --freq ...)"},
    {{"calc", "--bogus"}, "calc has no option --bogus (see orba36 calc --help)"},
    {{"calc", "--emission", "SB"},
     "--emission is an option of bands, map and dx, not of calc (see orba36 calc --help)"},
    {{"chart", "--emission=CW"},
     "--emission is an option of bands, map and dx, not of chart (see orba36 chart --help)"},
    {{"bands", "--signal"}, "--signal is an option of chart, not of bands (see orba36 bands --help)"},
    // Options that cannot change a subcommand's answer are not taken, rather than ignored.
    {{"bands", "--remote", "35.7,-139.7"},
     "--remote is an option of calc and chart, not of bands (see orba36 bands --help)"},
    {{"bands", "--remote-prefix", "JA"},
     "--remote-prefix is an option of calc and chart, not of bands (see orba36 bands --help)"},
    {{"bands", "--remote-call=JA1ABC"},
     "--remote-call is an option of calc and chart, not of bands (see orba36 bands --help)"},
    {{"bands", "--bandwidth", "500"},
     "--bandwidth is an option of calc and chart, not of bands (see orba36 bands --help)"},
    {{"map", "--bandwidth", "500"}, "--bandwidth is an option of calc and chart, not of map (see orba36 map --help)"},
    {{"dx", "--bandwidth", "500"}, "--bandwidth is an option of calc and chart, not of dx (see orba36 dx --help)"},
    {{"chart", "--freq", "14"}, "--freq is an option of calc, bands and map, not of chart (see orba36 chart --help)"},
    {{"calc", "--freq", "14", "--freq", "15"}, "--freq is given twice; give it once"},
    {{"calc", "--json", "--json"}, "--json is given twice; give it once"},
    {{"calc", "--freq"}, "--freq needs a value (MHZ)"},
    {{"calc", "--freq", "--json"}, "--freq needs a value (MHZ)"},
    // An empty value is no value, not the option left out.
    {{"calc", "--remote-call", ""}, "--remote-call needs a value (CALL)"},
    {{"calc", "--remote-prefix="}, "--remote-prefix needs a value (PREFIX)"},
    {{"dx", "--bands", ""}, "--bands needs a value (LIST)"},
    {{"dx", "--prefix", ""}, "--prefix needs a value (LIST)"},
    {{"calc", "--solar", ""}, "--solar needs a value (FILE|URL)"},
    {{"--qth", "", "calc"}, "--qth needs a value (FILE)"},
    {{"calc", "--flux", "100", "--ssn", "50"}, "--flux and --ssn cannot be given together"},
    {{"calc", "--local-call", "G3ABC", "--local", "1,2"}, "--local and --local-call cannot be given together"},
    {{"calc", "extra"}, "unexpected argument \"extra\" (see orba36 --help)"},
    {{"calc", "--local-antenna", "DI:5"},
     "--local-antenna: \"DI:5\" is not accepted; expected VE, DI:FEET or TH:FEET with FEET from 10 to 300"},
    {{"calc", "--local-antenna", "DI"},
     "--local-antenna: \"DI\" is not accepted; expected VE, DI:FEET or TH:FEET with FEET from 10 to 300"},
    {{"calc", "--remote-antenna", "th"},
     "--remote-antenna: \"th\" is not accepted; expected VE, DI:FEET or TH:FEET with FEET from 10 to 300"},
    // A value that would drive the terminal is shown escaped, a long one cut.
    {{"calc", "--local-antenna", "\x1b]2;HACKED\x07"},
     "--local-antenna: \"\\x1b]2;HACKED\\x07\" is not accepted; expected VE, DI:FEET or TH:FEET with FEET from 10 "
     "to 300"},
    {{"calc", "\x1b[2J"}, "unexpected argument \"\\x1b[2J\" (see orba36 --help)"},
};

// Unlike OptionErrorsExitTwoWithOneLineNamingTheOptionAndItsRange, this compares the whole error
// text. The arguments run as they stand, without an added date, since none of these lines gets as
// far as a prediction.
TEST(CommandLine, MistakesOfTheCommandLineAreToldInOurWords) {
  auto dir = testing::freshFolder();
  for (const auto& [args, message] : kMistakes) {
    Result r = run(args, dir);
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    EXPECT_EQ(r.status, 2) << shown;
    EXPECT_EQ(r.out, "") << shown;
    EXPECT_EQ(r.err, std::string("orba36: ") + message + "\n") << shown;
  }
  Result foo = run({"foo"}, dir);
  EXPECT_EQ(foo.status, 2);
  // rfind with start 0 can match only at the beginning, which makes it a starts-with test. The
  // list of subcommands is left open after bands, so a name added behind it does not break this
  // line.
  EXPECT_EQ(foo.err.rfind("orba36: \"foo\" is not a subcommand; the subcommands are calc, chart, bands", 0), 0u)
      << foo.err;
  // A long value is cut, and a C1 control (CSI in UTF-8) escaped as any other.
  EXPECT_EQ(run({"calc", "--remote-antenna", std::string(5000, 'x')}, dir).err,
            "orba36: --remote-antenna: \"" + std::string(64, 'x') +
                "...\" is not accepted; expected VE, DI:FEET or TH:FEET with FEET from 10 to 300\n");
  // The text is split in two because a hex escape takes in every hex digit that follows: in one
  // piece, \x9b31 would be read as a single character code. Both bytes of the control must come
  // back spelled out in plain characters.
  EXPECT_EQ(run({"c\xc2\x9b"
                 "31m"},
                dir)
                .err.rfind("orba36: \"c\\xc2\\x9b31m\" is not a subcommand;", 0),
            0u);
  // A negative value is a value, not an option.
  EXPECT_EQ(run(with({"calc", "--local", "-33.9,-151.2", "--gain", "-5"}), dir).status, 0);
}

// The counterpart of kErrors: values at or just inside a limit must run through. Lower-case codes
// such as ve, ja and qu are in the list too, although the messages name them in capitals.
TEST(CommandLine, RangeLimitsAreAccepted) {
  auto dir = testing::freshFolder();
  const std::vector<std::vector<std::string>> accepted = {
      {"--flux", "362"},   {"--ssn", "0"},        {"--k-index", "9"},        {"--a-index", "400"},
      {"--freq", "55"},    {"--power", "500000"}, {"--bandwidth", "10"},     {"--local", "89.9,-180"},
      {"--freq", "2"},     {"--ssn", "300"},      {"--zone", "VE5"},         {"--zone", "l"},
      {"--gain", "29.9"},  {"--gain", "iso"},     {"--local-antenna", "ve"}, {"--remote-antenna", "DI:300"},
      {"--takeoff", "45"}, {"--antipodal", "0"},  {"--remote-prefix", "ja"}, {"--noise", "qu"},
  };
  // Each pair is run by itself, so --flux and --ssn, which exclude each other, do not meet.
  for (const auto& a : accepted) {
    Result r = run(with(with({"calc"}, a)), dir);
    EXPECT_EQ(r.status, 0) << a[0] << " " << a[1] << ": " << r.err;
  }
  // These runs do without with, which would add a second --date. 2000 divides by 400 and is a leap
  // year, so its 29 February is taken where kErrors has that of 2023 refused; 1700-01-01 is the
  // day after the refused 1699-12-31.
  for (const char* when : {"2000-02-29", "2024-12-31", "1700-01-01"}) {
    Result r = run({"calc", "--date", when, "--time", "23:59"}, dir);
    EXPECT_EQ(r.status, 0) << when << ": " << r.err;
  }
}

// Maidenhead locators and the centres of their squares (degrees, west positive).
struct LocatorCase {
  const char* locator;
  double lat, lon;
};
// JN58 worked out: J is 9, so 9 * 20 - 180 = 0; 5 * 2 adds 10 and half a square adds 1, which is
// 11 east and so -11 here. N is 13, so 13 * 10 - 90 = 40; 8 and half a degree make 48.5. Two more
// letters divide the square into steps of 5 minutes of longitude and 2.5 of latitude, two more
// digits divide those into tenths, and the centre moves accordingly.
constexpr LocatorCase kLocators[] = {
    {"JN58", 48.5, -11},
    {"FN31", 41.5, 73},
    {"JN58td", 48.145833, -11.625},
    {"jn58TD", 48.145833, -11.625},
    {"JN58td55", 48.147917, -11.629167},
    {"AA00", -89.5, 179},
    {"RR99", 89.5, -179},
    {"AA00aa", -89.979167, 179.958333},
    {"IO91wm", 51.520833, 0.125},
    {"PM95vq", 35.6875, -139.791667},
    {"RE78ir", -41.270833, -174.708333},
    {"FN20xr00", 40.710417, 74.079167},
};
// Texts that are no locator: wrong length, letters beyond R or X, digits where
// letters belong and the other way round, blanks, a pair cut.
const char* kNotLocators[] = {"JN5",  "JN58t", "JN58td5", "JN58td555", "SN58",  "JS58",    "JN58ty",
                              "JNA8", "J158",  "JN58t1",  "JN58tdx5",  "JN 58", "JN58td ", "JN58,"};

TEST(CommandLine, LocatorsStandForTheCentreOfTheirSquare) {
  for (const auto& c : kLocators) {
    const std::optional<GeoPoint> centre = cli::locatorCentre(c.locator);
    // Asserted because the lines below dereference centre, which is empty for a text that is no
    // locator.
    ASSERT_TRUE(centre) << c.locator;
    // The table is rounded to six decimals, so it may be off by up to 0.0000005; 1e-6 leaves room
    // for that.
    EXPECT_NEAR(centre->lat, c.lat, 1e-6) << c.locator;
    EXPECT_NEAR(centre->lon, c.lon, 1e-6) << c.locator;
  }
  for (const char* text : kNotLocators) EXPECT_FALSE(cli::locatorCentre(text)) << text;

  // Given for either site, the locator is the site's point.
  auto dir = testing::freshFolder();
  Result r = run(with({"calc", "--json", "--local", "JN58td", "--remote", "fn31"}), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  const json in = json::parse(r.out)["inputs"];
  EXPECT_NEAR(in["local"]["lat"].get<double>(), 48.145833, 1e-5);
  EXPECT_NEAR(in["local"]["lon"].get<double>(), -11.625, 1e-5);
  EXPECT_NEAR(in["remote"]["lat"].get<double>(), 41.5, 1e-5);
  EXPECT_NEAR(in["remote"]["lon"].get<double>(), 73, 1e-5);
  // The same point as its coordinates, with blanks after the comma or without:
  // the same answer.
  EXPECT_EQ(r.out, run(with({"calc", "--json", "--local", "48.145833,-11.625", "--remote", "41.5,  73"}), dir).out);
  // A blank is taken only after the comma. Blanks before the comma or at the start, a tab after it
  // and a missing longitude are all refused.
  for (const char* blank : {"48.1 ,-11.6", "48.1,", "48.1, ", " 48.1,-11.6", "48.1,\t-11.6"})
    EXPECT_EQ(run(with({"calc", "--local", blank}), dir).status, 2) << blank;

  // Anything else that begins with a letter is refused as a locator in the
  // option's words; so is one whose centre lies beyond the latitudes a site
  // takes (RR99xx: 89.98 N).
  for (const char* option : {"--local", "--remote"})
    for (const std::string& text : with({"RR99xx"}, {std::begin(kNotLocators), std::end(kNotLocators)})) {
      // locatorCentre itself sets no such limit: AA00aa, centred at -89.979167, is in kLocators.
      // The latitude limit thus belongs to the option, and both kinds of refusal share one
      // message.
      Result bad = run(with({"calc", option, text}), dir);
      EXPECT_EQ(bad.status, 2) << option << " " << text;
      EXPECT_EQ(bad.out, "");
      EXPECT_EQ(bad.err, "orba36: " + std::string(option) + ": \"" + text +
                             "\" is not accepted; expected a Maidenhead locator of 4, 6 or 8 characters (JN58td) "
                             "with its centre at a latitude from -89.9 to 89.9, or LAT,LON in degrees\n")
          << option << " " << text;
    }
}

// Takes one folder through four states: no call-sign table, table present, W6 record edited, W6
// record deleted. Each state is left for the next, so a block moved up or down would meet other
// files than it expects.
TEST(CommandLine, CallSignsArePlacedAtTheRecordsOfTheLocationFileAsItStands) {
  auto dir = testing::freshFolder();
  Result missing = run(with({"calc", "--remote-call", "K6XX"}), dir);
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "orba36: the call-sign table ORBA.PFX is missing from the current folder\n");

  std::filesystem::copy_file(std::filesystem::path(ORBA_BINARY_DIR) / "ORBA.PFX", dir / "ORBA.PFX");
  auto siteLines = [](const std::string& text) { return text.substr(text.find('\n') + 1, text.find("Distance")); };
  Result byCall = run(with({"calc", "--local-call", "dl/g3abc", "--remote-call", "K6XX"}), dir);
  Result byPrefix = run(with({"calc", "--local-prefix", "DL", "--remote-prefix", "W6"}), dir);
  ASSERT_EQ(byCall.status, 0) << byCall.err;
  // Equal bytes show that a call is just another way to name a prefix: dl/g3abc goes by the DL in
  // front, K6XX by its area W6.
  EXPECT_EQ(byCall.out, byPrefix.out);

  const std::string qth = (dir / "ORBA.QTH").string();
  const int w6 = qthFind(qth, "W6");
  // qthWrite and qthDelete are given this record number, so a W6 that was not found must stop the
  // test before either is called.
  ASSERT_GT(w6, 0);
  // The record is moved to 10 north, 20 west under another name, so the next run shows that the
  // site is read from the file as it stands. The /6 there sends W1AW to this record and not to W1.
  ASSERT_TRUE(qthWrite(qth, w6, QthRecord{"W6  ", 10, 20, "Edited Place"}));
  Result edited = run(with({"calc", "--remote-call", "W1AW/6"}), dir);
  ASSERT_EQ(edited.status, 0) << edited.err;
  EXPECT_NE(siteLines(edited.out).find("Remote site  Edited Place (W6), 10 N 20 W,"), std::string::npos) << edited.out;

  ASSERT_TRUE(qthDelete(qth, w6));  // no W6 any more: the call goes to its entity
  Result entity = run(with({"calc", "--remote-call", "K6XX"}), dir);
  EXPECT_NE(entity.out.find("Remote site  United States of America (K),"), std::string::npos) << entity.out;

  // dx takes a list of calls where it takes a list of prefixes: one row per
  // entity (K6XX and W1AW are both the USA's), or per call area with --by
  // area (W6 is gone, so K6XX has none).
  auto listed = [&](std::vector<std::string> more) {
    std::vector<std::string> args = {"dx", "--bands", "20", "--json"};
    args.insert(args.end(), more.begin(), more.end());
    Result dx = run(with(args), dir);
    // EXPECT and not ASSERT: ASSERT returns without a value, which a lambda that returns a list
    // cannot do.
    EXPECT_EQ(dx.status, 0) << dx.err;
    std::vector<std::string> prefixes;
    const json j = json::parse(dx.out);
    // The rows stand under entities or, with --by area, under call_areas; the key that is present
    // decides which is read.
    for (const json& e : j[j.contains("entities") ? "entities" : "call_areas"]) prefixes.push_back(e["prefix"]);
    // Sorted so that the comparison does not depend on the order in which dx lists its rows.
    std::sort(prefixes.begin(), prefixes.end());
    return prefixes;
  };
  EXPECT_EQ(listed({"--call", "VK2ABC,K6XX,G3ABC/P,W1AW"}), (std::vector<std::string>{"G", "K", "VK"}));
  EXPECT_EQ(listed({"--call", "VK2ABC,W1AW", "--by", "area"}), (std::vector<std::string>{"VK2", "W1"}));
  // W6 was deleted above. calc then fell back on the entity K, but a list by area has no such
  // fallback, so the call is refused by name.
  EXPECT_EQ(run(with({"dx", "--call", "K6XX", "--by", "area"}), dir).err,
            "orba36: K6XX belongs to W6, which the location file ORBA.QTH does not hold\n");
  EXPECT_EQ(run(with({"dx", "--call", "QQQ"}), dir).err, "orba36: --call: no entry of the country list matches QQQ\n");

  Result bad = run(with({"calc", "--remote-call", "G3ABC/MM"}), dir);
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err,
            "orba36: --remote-call: G3ABC/MM is a maritime or aeronautical mobile station, which has no country; "
            "give its position\n");
  // A blank inside a call was dropped, so "K1 ABC" was placed as K1ABC in W1.
  Result blank = run(with({"calc", "--remote-call", "K1 ABC"}), dir);
  EXPECT_EQ(blank.status, 2);
  EXPECT_EQ(blank.err, "orba36: --remote-call: \"K1 ABC\" is not a call sign (a blank inside it)\n");
  // Blanks around a call are dropped; only one inside it is refused.
  EXPECT_EQ(run(with({"calc", "--remote-call", " K6XX "}), dir).status, 0);
}

// freshFolder(false) gives a folder without ORBA.QTH: help, version and calc must work all the
// same, while bands must end with status 1 and name the file.
TEST(CommandLine, HelpVersionAndMissingLocationFile) {
  auto dir = testing::freshFolder(false);
  Result help = run({"--help"}, dir);
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("calc"), std::string::npos);
  Result version = run({"--version"}, dir);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("orba36 ", 0), 0u);

  Result bands = run(with({"bands"}), dir);
  EXPECT_EQ(bands.status, 1);
  EXPECT_EQ(bands.out, "");
  EXPECT_NE(bands.err.find("ORBA.QTH"), std::string::npos);
  EXPECT_EQ(run(with({"calc"}), dir).status, 0);  // the other two need no location file

  // A folder named as the location file is no location file: not 15 incorrect prefixes.
  std::filesystem::create_directory(dir / "ORBA.QTH");
  Result folder = run(with({"bands"}), dir);
  EXPECT_EQ(folder.status, 1);
  EXPECT_EQ(folder.out, "");
  EXPECT_EQ(folder.err,
            "orba36: the location file " + (dir / "ORBA.QTH").string() + " cannot be read: Is a directory\n");
}

// A damaged record stops only what needs it: W1 ends with status 1, no answer and a message naming
// it, while G from the same file still gives an answer.
TEST(CommandLine, DamagedRecordPrintedNotANumberForEveryValue) {
  const auto dir = std::filesystem::path(testing::damagedLocationFile()).parent_path();
  Result calc = run(with({"calc", "--remote-prefix", "W1"}), dir);
  EXPECT_EQ(calc.status, 1);
  EXPECT_EQ(calc.out, "");
  EXPECT_NE(calc.err.find("W1"), std::string::npos) << calc.err;
  EXPECT_EQ(run(with({"calc", "--remote-prefix", "G"}), dir).status, 0);
}

// Goes through three cases: the settings file whole, overruled by an option, and cut short. 150
// and 500 differ from the built-in 100 and 2800, so each printed value tells where it came from.
TEST(CommandLine, SettingsFileGivesTheDefaultsAndADamagedOneDoesNotStopIt) {
  auto dir = testing::freshFolder();
  Params p = testing::sampleParams();
  p.FLUX = 150;
  p.RBW = 500;
  // A comma inside a value must survive being written by settingsText and read back, or the name
  // would be cut at it.
  p.LNAME = "Test, Station";
  // Binary mode keeps the line ends as settingsText made them. The unnamed stream is closed at the
  // end of the statement, so the file is complete before run reads it.
  std::ofstream(dir / "ORBA36.INI", std::ios::binary) << settingsText(p);
  Result r = run(with({"chart"}), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("10.7 cm Solar Flux  150 "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Bandwidth  500 "), std::string::npos);
  EXPECT_NE(r.out.find("Local Site  Test, Station"), std::string::npos);

  // An option still wins over the file.
  Result opt = run(with({"chart", "--flux", "200"}), dir);
  EXPECT_NE(opt.out.find("10.7 cm Solar Flux  200 "), std::string::npos);

  // Cut short after the first lines and garbled: the rest are the built-in defaults.
  std::string text = settingsText(p);
  // find gives the place of the first line end and + 2 keeps its two characters, so one good line
  // remains, followed by a garbled one.
  std::ofstream(dir / "ORBA36.INI", std::ios::binary) << text.substr(0, text.find("\r\n") + 2) << "\"x\",zz,\r\n";
  Result damaged = run(with({"chart"}), dir);
  // Status 0 even so: a damaged settings file costs the settings after the damage, not the run.
  ASSERT_EQ(damaged.status, 0) << damaged.err;
  EXPECT_NE(damaged.out.find("10.7 cm Solar Flux  100 "), std::string::npos) << damaged.out;
  EXPECT_NE(damaged.out.find("Bandwidth  2800 "), std::string::npos);
}

// The ranges of the map's, the pictures' and dx's own options: refused in
// the words of their rules, just beyond either end, before anything runs.
TEST(CommandLine, OwnRangesOfTheSubcommandsAreRefusedAtTheirEnds) {
  auto dir = testing::freshFolder();
  const std::string png = (dir / "c.png").string();
  const std::string grid = "expected a grid step from 0.25 to 10 degrees";
  const std::string size = "expected WIDTHxHEIGHT in pixels, each from 200 to 8000";
  const std::string threads = "expected a whole number of threads from 0 (every core) to 1024";
  const std::string next = "expected a whole number of hours from 1 to 24";
  const std::string region =
      "expected SOUTH,NORTH,WEST,EAST in degrees (west positive), south not above north within -90 to 90, west and "
      "east from -180 to 180 and not equal";
  // Each case pairs the arguments with the whole message. In a value of several parts only one is
  // out of range, e.g. the 199 of 199x800 or the 180.5 of the region, so that part alone causes
  // the refusal.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"map", "--grid", "0.24"}, "--grid: \"0.24\" is not accepted; " + grid},
      {{"map", "--grid", "10.01"}, "--grid: \"10.01\" is not accepted; " + grid},
      {{"map", "--size", "199x800"}, "--size: \"199x800\" is not accepted; " + size},
      {{"map", "--size", "1600x8001"}, "--size: \"1600x8001\" is not accepted; " + size},
      {{"chart", "--png", png, "--size", "8001x800"}, "--size: \"8001x800\" is not accepted; " + size},
      {{"map", "--threads", "1025"}, "--threads: \"1025\" is not accepted; " + threads},
      {{"dx", "--threads", "-1"}, "--threads: \"-1\" is not accepted; " + threads},
      {{"dx", "--next", "0"}, "--next: \"0\" is not accepted; " + next},
      {{"dx", "--next", "25"}, "--next: \"25\" is not accepted; " + next},
      {{"map", "--region", "-90.5,0,10,20"}, "--region: \"-90.5,0,10,20\" is not accepted; " + region},
      {{"map", "--region", "0,10,10,180.5"}, "--region: \"0,10,10,180.5\" is not accepted; " + region},
  };
  for (const auto& [args, message] : cases) {
    Result r = run(with(args), dir);
    EXPECT_EQ(r.status, 2) << args[1] << " " << args[2];
    EXPECT_EQ(r.out, "") << args[1];
    EXPECT_EQ(r.err, "orba36: " + message + "\n");
  }
  // Has to stand before the 200x200 run below, which is accepted with the same path.
  EXPECT_FALSE(std::filesystem::exists(png));
  // Both ends themselves are taken.
  EXPECT_EQ(run(with({"map", "--csv", "--grid", "0.25", "--region", "0,0.5,0,0.5"}), dir).status, 0);
  EXPECT_EQ(run(with({"chart", "--png", png, "--size", "200x200"}), dir).status, 0);
  // The help states the limits and the default as well, so a changed range has to be changed there
  // too.
  EXPECT_NE(run({"map", "--help"}, dir).out.find("Grid step, 0.25 to 10 degrees (default 2)"), std::string::npos);
}

// A subcommand run from (name, value) pairs takes the command line's path:
// the same bytes, the same refusals, the same statuses.
TEST(CommandLine, SubcommandRunFromOptionPairsIsTheCommandLine) {
  auto dir = testing::freshFolder();
  // Points runSubcommand at the folder that run uses, so both ways read the same location and
  // settings files.
  FilePlaces places = FilePlaces::inFolder(dir.string());
  // One request in two forms: options holds names without dashes, args the words as typed.
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {"calc",
       {{"date", "2024-06-15"}, {"time", "14:30"}, {"freq", "14.2"}, {"json", ""}},
       {"calc", "--date", "2024-06-15", "--time", "14:30", "--freq", "14.2", "--json"},
       0},
      {"bands",
       {{"date", "2024-06-15"}, {"time", "14:30"}, {"local", "-33.9,-151.2"}},
       {"bands", "--date", "2024-06-15", "--time", "14:30", "--local", "-33.9,-151.2"},
       0},
      {"calc", {{"freq", "99"}}, {"calc", "--freq", "99"}, 2},
      {"calc", {{"grid", "2"}}, {"calc", "--grid", "2"}, 2},
      {"calc", {{"freq", ""}}, {"calc", "--freq"}, 2},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    const int status = runSubcommand(c.name, c.options, out, err, places);
    const Result line = run(c.args, dir);
    // The status is checked against the table as well as against the real run, since two ways that
    // go wrong alike would still agree with each other.
    EXPECT_EQ(status, c.status) << c.args.back() << err.str();
    EXPECT_EQ(status, line.status) << c.args.back();
    EXPECT_EQ(out.str(), line.out) << c.args.back();
    EXPECT_EQ(err.str(), line.err) << c.args.back();
  }
  // serve is missing from this list, as it cannot be run from options; the refusal below still
  // names it.
  EXPECT_EQ(subcommandNames(), (std::vector<std::string>{"calc", "chart", "bands", "map", "dx", "sky"}));
  // Names are matched as subcommands only: --help gets no help text here but the same refusal as
  // foo.
  for (const std::string name : {"--help", "foo", ""}) {
    std::ostringstream out, err;
    EXPECT_EQ(runSubcommand(name, {}, out, err, places), 2) << name;
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(),
              "orba36: \"" + name +
                  "\" is not a subcommand; the subcommands are calc, chart, bands, map, dx, sky and serve (see "
                  "orba36 --help)\n");
  }
  std::ostringstream out, err;
  EXPECT_EQ(runSubcommand("serve", {}, out, err, places), 2);
  EXPECT_EQ(err.str(), "orba36: serve is the web server; it is not run from options\n");
}

// Every option a subcommand takes has its row in the option table, and every
// row is an option of a subcommand or of orba36 itself: an option added beside
// the table, or a row left behind, is caught. The web column refuses the
// options that name files, threads or the output, and takes the rest.
TEST(OptionTable, EveryOptionHasItsRowAndEveryRowItsOption) {
  // Starts with the names that no subcommand lists. The first loop adds the options of each
  // subcommand, and the second then finds rows that nobody uses; without these four, their rows
  // would be reported as left over.
  std::set<std::string> used{"qth", "settings", "help", "version"};  // orba36's own and CLI11's
  for (const SubcommandFacts& s : subcommands())
    for (const std::string& name : subcommandOptions(s.name)) {
      EXPECT_NE(cli::optionRow(name), nullptr) << s.name << " --" << name;
      used.insert(name);
    }
  for (const cli::OptionRow& row : cli::optionTable()) EXPECT_EQ(used.count(row.name), 1u) << row.name;
  // Every name in these two lists needs a row, since the result of optionRow, null for an unknown
  // name, is dereferenced at once.
  for (const char* name : {"qth", "settings", "needed", "png", "svg", "mark", "solar", "sky", "threads", "json", "csv",
                           "no-color", "help", "version"})
    EXPECT_FALSE(cli::optionRow(name)->web) << name;
  for (const char* name : {"freq", "local", "remote-call", "emission", "grid", "size", "style", "band", "by", "next"})
    EXPECT_TRUE(cli::optionRow(name)->web) << name;
  EXPECT_EQ(cli::optionRow("frobnicate"), nullptr);
  // The subcommand table: the web answers six of them (the sky for the page's
  // panel), two draw pictures, the map moves with the slider, serve comes last.
  std::vector<std::string> web, pictures, ahead;
  // Collected in the table's order, so the comparisons below fix the order as well as the names.
  for (const SubcommandFacts& s : subcommands()) {
    if (s.web) web.push_back(s.name);
    if (s.pictures) pictures.push_back(s.name);
    if (s.ahead) ahead.push_back(s.name);
  }
  EXPECT_EQ(web, (std::vector<std::string>{"calc", "chart", "bands", "map", "dx", "sky"}));
  EXPECT_EQ(pictures, (std::vector<std::string>{"chart", "map"}));
  EXPECT_EQ(ahead, (std::vector<std::string>{"map"}));
  EXPECT_EQ(subcommands().back().name, "serve");
  EXPECT_EQ(subcommands().back().description, "Propagation dashboard in the browser (HTTP, 127.0.0.1:8036)");
}

}  // namespace
}  // namespace orba
