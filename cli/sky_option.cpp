// The sky beside the prediction, for the command line.
#include "cli/sky_option.h"

#include <cmath>
#include <cstdlib>
#include <ostream>

#include "cli/solar_option.h"
#include "cliwords/errors.h"
#include "locations/qth_file.h"
#include "settings/param_rules.h"
#include "settings/site.h"
#include "solar/indices.h"
#include "text/clock.h"
#include "text/text_helpers.h"

namespace orba::cli {

namespace {

using Json = nlohmann::ordered_json;

// The reasons a reading is left out, in the order of SkyLeftOut: as the
// summary line says them and as the JSON keys them.
struct LeftOutWords {
  const char* text;
  const char* key;
};
// Read by the same number as leftOut, so the order must follow the reasons. The size is fixed by
// kSkyLeftOutReasons: a reason added there without words here would compile and leave null
// pointers.
constexpr LeftOutWords kLeftOutWords[kSkyLeftOutReasons] = {
    {"incomplete", "incomplete"},         {"stale", "stale"},         {"out of bounds", "out_of_bounds"},
    {"low confidence", "low_confidence"}, {"duplicate", "duplicate"},
};

double rounded(double v, int decimals) { return roundedDecimals(v, decimals); }

// Only 1 takes the singular; 0 gives "0 stations".
std::string plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

const char* indexWord(SkyIndex kind) { return kind == SkyIndex::Flux ? "flux" : "sunspot number"; }

// The nearest fresh station to g within reach, and its distance.
const SkyReading* nearestStation(const SkyUse& sky, const GeoPoint& g, double& km) {
  // km is written only when a station is found, so the caller may read it only if the result is
  // not null. Testing !best first makes the first station within reach win whatever km held
  // before, and the strict < keeps the earlier of two equally near. The result points into
  // sky.selection.used and lasts no longer than that vector's contents.
  const SkyReading* best = nullptr;
  for (const SkyReading& r : sky.selection.used) {
    const double d = skyDistanceKm(g, GeoPoint{r.lat, r.lon});
    if (d <= kSkyReachKm && (!best || d < km)) {
      best = &r;
      km = d;
    }
  }
  return best;
}

double optionValue(const std::string& option, const std::string& text, const ParamRule& rule, const char* what) {
  return valueIn(option, text, rule, std::string(what) + " " + fromTo(rule));
}

}  // namespace

// The ranges in the help come from the same rules useSky checks the values with, so the two cannot
// drift apart. Age and confidence stay as text here, since an empty text is how useSky tells that
// the option was not given.
void skyOptions(CLI::App* c, Options& o) {
  addOption(c, "sky", o.sky,
            "Ionosonde station lists beside the prediction (JSON files or http(s) URLs, comma-separated; also "
            "ORBA_SKY)");
  addOption(c, "sky-age", o.skyAge,
            "Hours from the prediction's time a sounding stays fresh, " + span(kSkyAgeRule) + " (default 3)");
  addOption(c, "sky-confidence", o.skyConfidence,
            "Least autoscaling confidence taken, " + span(kSkyConfidenceRule) + " % (default 50; unknown is taken)");
  addFlag(c, "nowcast", o.nowcast, "Fit the index and a local foF2 correction to the soundings (needs --sky)");
}

// A station without a name is marked by its code. The marks keep the order of the selection.
std::vector<Mark> skyMarks(const SkyUse& sky) {
  std::vector<Mark> marks;
  for (const SkyReading& r : sky.selection.used)
    marks.push_back({GeoPoint{r.lat, r.lon}, (r.name.empty() ? r.code : r.name) + " " + fixedDecimals(r.mufd, 1)});
  return marks;
}

std::vector<std::string> skyMapHeading(const SkyUse& sky, std::size_t width) {
  std::string stations = "Ionosonde stations, measured MUF(3000) MHz:";
  // The text ends in a colon only before the first mark is added, so that mark follows a blank and
  // the later ones a comma.
  for (const Mark& m : skyMarks(sky)) stations += (stations.back() == ':' ? " " : ", ") + m.name;
  // Each line broken at blanks into lines of width, the rest indented.
  std::vector<std::string> lines;
  std::vector<std::string> texts{skySummaryLine(sky)};
  if (sky.nowcast) texts.push_back(nowcastLine(sky));
  texts.push_back(stations);
  for (const std::string& text : texts) {
    std::size_t at = 0;
    std::string indent;
    while (at < text.size()) {
      // With width 20, "Sky: 3 stations from a.json" has its last fitting blank at 20, giving
      // "Sky: 3 stations from" and then "  a.json". The search includes the position just past the
      // room, since a blank there ends a full line. width must exceed the two columns of the
      // indent, or a continuation line has no room to advance.
      std::size_t room = width - indent.size(), end = text.size();
      if (end - at > room) {
        end = text.rfind(' ', at + room);
        // A word longer than the room has no blank to break at and is cut at the room, which also
        // keeps the loop moving forward.
        if (end == std::string::npos || end <= at) end = at + room;
      }
      lines.push_back(indent + text.substr(at, end - at));
      at = end;
      while (at < text.size() && text[at] == ' ') ++at;
      indent = "  ";
    }
  }
  return lines;
}

Json skyMapJson(const SkyUse& sky) {
  Json s = skyJson(sky);
  Json stations = Json::array();
  for (const SkyReading& r : sky.selection.used) stations.push_back(readingJson(r, sky.rules.at));
  s["marks"] = stations;
  return s;
}

// Scales, rounds and scales back: 12.34 to one decimal goes through 123.4 and 123 to 12.3. Halves
// round away from zero.
double roundedDecimals(double v, int n) {
  const double scale = std::pow(10.0, n);
  return std::round(v * scale) / scale;
}

// Rounded as double before the narrowing to float: 37.98 becomes 38 and 23.52 becomes 23.5.
std::string stationPlace(double lat, double lon) {
  return pointName(float(std::round(lat * 10) / 10), float(std::round(lon * 10) / 10));
}

// ageText is given a value of zero or more in both cases; the sign is carried by the "+". A
// sounding 1200 seconds after at has before = -1200 and gives "+20 min".
std::string soundingAge(std::time_t time, std::time_t at) {
  const double before = double(at - time);
  return before >= 0 ? ageText(before) : "+" + ageText(-before);
}

// Finds the list, sets the rules, loads, selects and only then fits. p is changed at one place,
// after a fit that took, so a thrown error or a failed fit leaves its indices as given.
SkyUse useSky(const Options& o, Params& p, std::ostream& err) {
  SkyUse use;
  std::string sources = o.sky;
  // The option wins; the environment is asked only when the option is empty.
  if (sources.empty())
    if (const char* env = std::getenv("ORBA_SKY")) sources = env;
  if (sources.empty()) {
    // These options would have no effect without a list, so they are refused rather than ignored.
    // The first one given, in this order, is named in the error.
    for (const auto& [given, option] : {std::pair{o.nowcast, "--nowcast"}, std::pair{!o.skyAge.empty(), "--sky-age"},
                                        std::pair{!o.skyConfidence.empty(), "--sky-confidence"}})
      if (given) throw UsageError{std::string(option) + " needs --sky FILE|URL (or ORBA_SKY)"};
    return use;
  }
  // Soundings are judged by the prediction's time, while the cache below goes by the wall clock;
  // the two differ when the prediction is for another hour. An option left empty keeps the default
  // of SkyRules.
  use.rules.at = predictionTime(p);
  if (!o.skyAge.empty()) use.rules.ageHours = optionValue("sky-age", o.skyAge, kSkyAgeRule, "a number of hours");
  if (!o.skyConfidence.empty())
    use.rules.confidence =
        optionValue("sky-confidence", o.skyConfidence, kSkyConfidenceRule, "a whole per cent of confidence");

  use.now = wallClock();
  CacheRules cache;
  cache.now = use.now;
  cache.folder = solarCacheFolder();
  cache.fetch = fetchSettings();
  use.load = loadSky(sources, cache);
  if (!use.load.ok) throw FileError{use.load.error};
  for (const std::string& w : use.load.warnings) warningLine(err) << w << "\n";
  use.selection = selectReadings(use.load, use.rules);
  // Set even when no reading was selected, so the outputs still show the summary and say that no
  // station is fresh.
  use.active = true;

  if (o.nowcast) {
    use.kind = o.ssn.empty() ? SkyIndex::Flux : SkyIndex::Sunspots;
    // Must be read before setSkyIndex overwrites it in p; the now-cast line and the check of the
    // sky subcommand need the old number.
    use.given = skyIndexOf(p, use.kind);
    const SkyModel model = skyModel(p, use.selection.used, use.kind);
    use.fit = fitEffectiveIndex(model);
    if (!use.fit.ok) {
      warningLine(err) << plural(use.selection.used.size(), "fresh station is", "fresh stations are")
                       << " too few for a now-cast (it takes " << kSkyFitLeast
                       << "); the prediction keeps its indices\n";
    } else {
      use.nowcast = true;
      // The ratios below are taken at this same fitted value, so the local correction belongs to
      // the index p now holds.
      setSkyIndex(p, use.kind, use.fit.value);
      use.ratios = skyRatios(model, use.fit.value);
    }
  }
  return use;
}

void applyNowcast(const SkyUse& sky, Engine& e) {
  if (sky.nowcast) e.f2Correction = localCorrection(sky.ratios);
}

std::string skySummaryLine(const SkyUse& sky) {
  const SkySelection& s = sky.selection;
  std::string sources;
  for (const SkySource& src : sky.load.sources)
    sources += (sources.empty() ? "" : ", ") + src.name + (src.cached ? " (from the cache)" : "");
  std::string left;
  std::size_t leftOut = 0;
  // Reasons with a count of zero are passed over: 5 stale and 2 duplicate read "7 left out: 5
  // stale, 2 duplicate".
  for (std::size_t k = 0; k < kSkyLeftOutReasons; ++k) {
    if (!s.leftOut[k]) continue;
    leftOut += s.leftOut[k];
    left += (left.empty() ? "" : ", ") + std::to_string(s.leftOut[k]) + " " + kLeftOutWords[k].text;
  }
  std::string confidence = "confidence " + limitText(sky.rules.confidence) + " % or unknown";
  return "Sky: " + plural(s.used.size(), "station", "stations") + " from " + sources + " for " + utcText(sky.rules.at) +
         " (within " + limitText(sky.rules.ageHours) + " h, " + confidence + "); " +
         (leftOut ? std::to_string(leftOut) + " left out: " + left : "none left out");
}

std::string nowcastLine(const SkyUse& sky) {
  // Callers that add a newline test nowcast themselves, or this empty text would become a blank
  // line.
  if (!sky.nowcast) return "";
  const EffectiveIndex& f = sky.fit;
  // rms is a fraction, so 0.123 prints as 12 %. The bracket opened at the end stays open for the
  // wild readings, if there are some, and is closed in the return.
  std::string line = std::string("Now-cast: effective ") + indexWord(sky.kind) + " " + std::to_string(f.value) +
                     " from " + plural(f.stations, "station", "stations") + ", rms " +
                     std::to_string(std::lround(f.rms * 100)) + " % (" + std::to_string(sky.given) + " as given";
  if (f.wild) line += "; " + plural(f.wild, "wild reading", "wild readings") + " not fitted";
  return line + "); local foF2 correction from the stations within " + limitText(kSkyReachKm) + " km";
}

Json readingJson(const SkyReading& r, std::time_t at) {
  auto optional = [](const std::optional<double>& v) { return v ? Json(*v) : Json(); };
  // The age is negative for a sounding after at: 20 minutes later gives -0.33. Confidence is null
  // both when it is absent and when it is -1, and a missing foF2 or m3000 is null too, never 0.
  return Json{{"name", r.name},
              {"code", r.code},
              {"lat_deg", r.lat},
              {"lon_deg", r.lon},
              {"time", utcText(r.time)},
              {"age_hours", rounded(double(at - r.time) / 3600, 2)},
              {"fof2_mhz", optional(r.fof2)},
              {"muf3000_mhz", r.mufd},
              {"m3000", optional(r.md)},
              {"confidence", r.cs && *r.cs != -1 ? Json(*r.cs) : Json()}};
}

Json skyJson(const SkyUse& sky) {
  Json s;
  s["heading"] = skySummaryLine(sky);
  s["at"] = utcText(sky.rules.at);
  s["age_hours"] = sky.rules.ageHours;
  s["confidence"] = sky.rules.confidence;
  Json sources = Json::array();
  // A source whose fetched time is 0 gets null instead of a date at the start of the epoch.
  for (const SkySource& src : sky.load.sources)
    sources.push_back(Json{{"source", src.name},
                           {"readings", src.readings},
                           {"cached", src.cached},
                           {"fetched", src.fetched ? Json(utcText(src.fetched)) : Json()}});
  s["sources"] = sources;
  s["stations"] = sky.selection.used.size();
  Json left;
  // Writes each reason, zeros included, unlike the summary line, so the keys are the same in every
  // output.
  for (std::size_t k = 0; k < kSkyLeftOutReasons; ++k) left[kLeftOutWords[k].key] = sky.selection.leftOut[k];
  s["left_out"] = left;
  return s;
}

// For use only when sky.nowcast is true; otherwise the heading is empty and the figures are those
// of no accepted fit. Here rms keeps a decimal: 0.1234 gives 12.3.
Json nowcastJson(const SkyUse& sky) {
  const EffectiveIndex& f = sky.fit;
  return Json{{"heading", nowcastLine(sky)},
              {"index", sky.kind == SkyIndex::Flux ? "flux" : "ssn"},
              {"given", sky.given},
              {"effective", f.value},
              {"stations", f.stations},
              {"wild", f.wild},
              {"rms_pct", rounded(f.rms * 100, 1)},
              {"local_reach_km", kSkyReachKm},
              {"local_hours", kSkyCorrectionHours}};
}

std::vector<SkyPath> bandPaths(const Params& p, const std::string& qthPath) {
  std::vector<SkyPath> paths;
  // The entries read are 1 to 15, not 0. A prefix that is not matched or has no place on Earth is
  // skipped, so the result can be shorter than 15 or empty.
  for (int r = 1; r <= 15; ++r) {
    const QthSearch found = qthLocate(qthPath, p.REMLIST[r]);
    if (!found.result || !found.matched || !placeOnEarth(found.record)) continue;
    // Each path owns a copy of p, with the effective index if there is one; only its remote site
    // is replaced, so the caller's p and the other paths are untouched.
    SkyPath path{trimRight(found.record.prefix), p};
    placeSite(path.p, Side::Remote, pointLocation(found.record.lat, found.record.lon));
    paths.push_back(std::move(path));
  }
  return paths;
}

SkyBeside skyBeside(const SkyUse& sky, const std::vector<SkyPath>& paths) {
  // The default result has no text and an empty object, so an output that adds it is unchanged.
  if (!sky.active) return {};
  // An empty function stands for no correction, so without a now-cast the model is asked for its
  // plain value.
  const std::function<double(const Engine&, int)> correction =
      sky.nowcast ? localCorrection(sky.ratios) : std::function<double(const Engine&, int)>();
  std::string lines = skySummaryLine(sky) + "\n";
  if (sky.nowcast) lines += nowcastLine(sky) + "\n";
  Json points = Json::array();
  for (const SkyPath& path : paths)
    for (const GeoPoint& g : controlPoints(path.p)) {
      // Here the model is run for the prediction's time, whereas the sky subcommand uses each
      // sounding's time; the text therefore gives the sounding's age beside the two values.
      const float model = modelMuf3000(path.p, g, sky.rules.at, correction);
      double km = 0;
      const SkyReading* r = nearestStation(sky, g, km);
      lines += "Sky at control point " + stationPlace(g.lat, g.lon) + (path.to.empty() ? "" : " (to " + path.to + ")") +
               ": model MUF(3000) " + fixedDecimals(model, 1) + " MHz; ";
      if (r)
        lines += r->name + " " + fixedDecimals(km, 0) + " km away measured " + fixedDecimals(r->mufd, 1) + " MHz, " +
                 soundingAge(r->time, sky.rules.at) + " from the prediction's time\n";
      else
        lines += "no fresh station within " + limitText(kSkyReachKm) + " km\n";
      // Stays null when no station is within reach, so each control point still has its "station"
      // key.
      Json station = Json();
      if (r) {
        station = readingJson(*r, sky.rules.at);
        station["distance_km"] = std::lround(km);
      }
      Json point{{"lat_deg", rounded(g.lat, 2)},
                 {"lon_deg", rounded(g.lon, 2)},
                 {"model_muf3000_mhz", rounded(model, 2)},
                 {"station", station}};
      if (!path.to.empty()) point["to"] = path.to;
      points.push_back(point);
    }
  SkyBeside beside{lines};
  // s refers to an element inside beside.inputs, and an ordered_json object keeps its elements in
  // a vector. Adding "nowcast" can move them, so the control points must be stored through s
  // before that.
  Json& s = beside.inputs["sky"] = skyJson(sky);
  s["control_points"] = points;
  if (sky.nowcast) beside.inputs["nowcast"] = nowcastJson(sky);
  return beside;
}

}  // namespace orba::cli
