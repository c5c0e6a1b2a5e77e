// The sky subcommand's table, summary and check, as text and JSON.
#include "cli/sky_command.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>

#include "cli/json_output.h"
#include "solar/indices.h"
#include "text/text_helpers.h"

namespace orba::cli {

namespace {

double rounded(double v, int decimals) { return roundedDecimals(v, decimals); }

// Left-aligned in width columns (a name of any UTF-8 counted by its
// characters), with a blank after.
std::string column(const std::string& s, std::size_t width) {
  // A UTF-8 continuation byte has 10 as its top two bits, so only bytes that begin a character are
  // counted: "é" is two bytes and adds one. A text longer than width is kept whole and pushes its
  // row to the right, and the test before the subtraction keeps the unsigned difference from
  // wrapping.
  std::size_t chars = 0;
  for (unsigned char c : s) chars += (c & 0xc0) != 0x80 ? 1 : 0;
  return s + std::string(chars < width ? width - chars : 0, ' ') + " ";
}
std::string right(const std::string& s, std::size_t width) { return rightAligned(s, width) + " "; }

// Takes v by value, so the sort leaves the caller's ratios in the order of their stations. v must
// not be empty, which is why the callers test used.empty() first. An even count averages the
// middle two: 0.9, 1.2, 1.0, 1.1 gives (1.0 + 1.1) / 2 = 1.05.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The three ways of the check, as the table and the JSON name them.
struct CheckWay {
  const char* text;
  const char* key;
};
// The order is that of check.ways and of muf in each check row, both read by the same number;
// moving an entry would put its name on another way's figures.
constexpr CheckWay kCheckWays[3] = {
    {"Indices alone", "indices_alone"},
    {"Effective index", "effective_index"},
    {"Effective index and local correction", "local_correction"},
};

}  // namespace

// The model's MUF(3000) follows the time and the indices alone.
void addSkyCommandOptions(CLI::App* c, Options& o, SkyCommandOptions& s) {
  timeAndActivityOptions(c, o);
  skyOptions(c, o);
  solarAndJsonOptions(c, o);
  addFlag(c, "check", s.check,
          "Leave-one-out: each station's MUF(3000) from the others, with the indices alone, the effective index "
          "and the local correction");
}

void runSkyCommand(const Options& o, const SkyCommandOptions& s, const Params& p, const SkyUse& sky,
                   std::ostream& out) {
  if (!sky.active) throw UsageError{"sky needs --sky FILE|URL (or ORBA_SKY)"};
  const std::time_t at = sky.rules.at;
  const std::vector<SkyReading>& used = sky.selection.used;

  // Both vectors grow in step with used, so index i means the same station in all three when the
  // rows are written.
  std::vector<float> model;
  std::vector<double> ratios;
  for (const SkyReading& r : used) {
    // The model is run for the sounding's own time, not for the prediction's, so that both sides
    // of the ratio belong to the same moment.
    model.push_back(modelMuf3000(p, GeoPoint{r.lat, r.lon}, r.time));
    ratios.push_back(double(model.back()) / r.mufd);
  }
  // Counts ratios from 0.85 to 1.15: a model of 11 MHz against 10 measured (1.1) is within, 12
  // against 10 (1.2) is not.
  const auto within = std::count_if(ratios.begin(), ratios.end(), [](double x) { return std::fabs(x - 1) <= 0.15; });
  const double share = used.empty() ? 0 : 100.0 * double(within) / double(used.size());

  // The check weighs the indices as given against the now-cast's.
  SkyCheck check;
  // When a now-cast took, p already holds the effective index. The index as given is put back in a
  // copy, so that the check starts from it while the inputs are still printed from p.
  Params given = p;
  // The same choice as in useSky, so sky.given goes back into the index it was read from.
  const SkyIndex kind = o.ssn.empty() ? SkyIndex::Flux : SkyIndex::Sunspots;
  if (sky.nowcast) setSkyIndex(given, kind, sky.given);
  if (s.check) check = leaveOneOut(given, skyModel(given, used, kind));
  // Reads the index from given, not from p, so the label shows the number before the fit.
  const std::string alone = std::string(kCheckWays[0].text) + " (" + (kind == SkyIndex::Flux ? "flux " : "SSN ") +
                            std::to_string(skyIndexOf(given, kind)) + ")";

  if (o.json) {
    Json inputs = inputsJson(p, SiteCalls{});
    inputs["sky"] = skyJson(sky);
    if (sky.nowcast) inputs["nowcast"] = nowcastJson(sky);
    Json stations = Json::array();
    for (std::size_t i = 0; i < used.size(); ++i) {
      Json j = readingJson(used[i], at);
      j["model_muf3000_mhz"] = real(model[i]);
      j["ratio"] = rounded(ratios[i], 3);
      stations.push_back(j);
    }
    std::size_t leftOut = 0;
    for (std::size_t n : sky.selection.leftOut) leftOut += n;
    Json j{{"format", kJsonFormat}, {"inputs", inputs}, {"stations", stations}};
    // Without stations the median and the share are null, so a reader of the JSON can tell
    // "nothing to compare" from a share of 0.
    j["summary"] = Json{{"stations", used.size()},
                        {"left_out", leftOut},
                        {"median_ratio", used.empty() ? Json() : Json(rounded(median(ratios), 3))},
                        {"within_15_pct", used.empty() ? Json() : Json(rounded(share, 1))}};
    if (s.check) {
      // When the check could not be made, the key of each way is still written, with null, so the
      // object keeps its shape.
      Json c{{"ok", check.ok}, {"stations", check.rows.size()}};
      for (std::size_t w = 0; w < 3; ++w)
        c[kCheckWays[w].key] = check.ok ? Json{{"median_error_pct", rounded(check.ways[w].medianErrorPct, 1)},
                                               {"within_15_pct", rounded(check.ways[w].within15Pct, 1)}}
                                        : Json();
      Json rows = Json::array();
      for (const SkyCheckRow& r : check.rows)
        rows.push_back(Json{{"code", r.reading.code},
                            {"name", r.reading.name},
                            {"measured_mhz", r.reading.mufd},
                            {"indices_alone_mhz", real(r.muf[0])},
                            {"effective_index_mhz", real(r.muf[1])},
                            {"local_correction_mhz", real(r.muf[2])},
                            {"effective", r.effective}});
      c["rows"] = rows;
      j["check"] = c;
    }
    out << j.dump(2) << "\n";
    return;
  }

  std::ostringstream t;
  t << skySummaryLine(sky) << "\n";
  if (sky.nowcast) t << nowcastLine(sky) << "\n";
  // The widths here must match those of the station rows below. The last column is not padded, so
  // lines end without blanks.
  t << column("Station", 20) << column("Code", 6) << column("Position", 16) << right("Age", 8) << right("foF2", 5)
    << right("MUF(3000)", 9) << right("Model", 6) << "Model/measured\n";
  for (std::size_t i = 0; i < used.size(); ++i) {
    const SkyReading& r = used[i];
    t << column(r.name, 20) << column(r.code, 6) << column(stationPlace(r.lat, r.lon), 16)
      << right(soundingAge(r.time, at), 8) << right(r.fof2 ? fixedDecimals(*r.fof2, 1) : "-", 5)
      << right(fixedDecimals(r.mufd, 1), 9) << right(fixedDecimals(model[i], 1), 6) << fixedDecimals(ratios[i], 2)
      << "\n";
  }
  if (used.empty())
    t << "No fresh station\n";
  else
    t << "Median model/measured " << fixedDecimals(median(ratios), 2) << "; within 15 %: " << within << " of "
      << used.size() << " (" << std::lround(share) << " %)\n";
  if (s.check) {
    // Each station is predicted from the others, so one more than the fit's least number is
    // needed.
    if (!check.ok) {
      t << "Leave-one-out: too few stations (it takes " << kSkyFitLeast + 1 << ")\n";
    } else {
      t << "Leave-one-out over " << check.rows.size() << " stations, each from the other " << check.rows.size() - 1
        << ":\n";
      t << column("", 40) << right("Median error", 12) << "Within 15 %\n";
      // Only the first way carries its index in the label; the JSON keeps the plain keys.
      for (std::size_t w = 0; w < 3; ++w)
        t << column(w == 0 ? alone : kCheckWays[w].text, 40)
          << right(fixedDecimals(check.ways[w].medianErrorPct, 1) + " %", 12) << std::lround(check.ways[w].within15Pct)
          << " %\n";
    }
  }
  out << t.str();
}

}  // namespace orba::cli
