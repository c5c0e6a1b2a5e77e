// --sky (and ORBA_SKY) for calc, chart, bands and sky: the ionosonde
// soundings beside the prediction, and with --nowcast the effective index and
// the local foF2 correction fitted to them. Without --sky nothing is read,
// nothing is called and every output is as it was.
#pragma once

#include <ctime>
#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/command_options.h"
#include "engine/engine.h"
#include "render/legend.h"
#include "runners/sky_runner.h"
#include "solar/sky.h"

namespace orba::cli {

struct SkyUse {
  bool active = false;
  std::time_t now = 0;  // the clock, for the sources' ages
  SkyRules rules;
  SkyLoad load;
  SkySelection selection;

  bool nowcast = false;  // the fit took: p holds the effective index
  SkyIndex kind = SkyIndex::Flux;
  int given = 0;  // the index as given, before the fit
  EffectiveIndex fit;
  std::vector<SkyRatio> ratios;  // of the local correction
};

// Reads the lists of --sky, else of ORBA_SKY, on the prediction p describes
// (call after applyOptions); prints each warning as a line on err. With
// --nowcast sets p's index to the effective one. Throws UsageError for
// --nowcast, --sky-age or --sky-confidence without a list, FileError when
// the lists cannot be had.
SkyUse useSky(const Options& o, Params& p, std::ostream& err);

// The engine hook of the now-cast, installed on e when there is one.
void applyNowcast(const SkyUse& sky, Engine& e);

// A path whose control points the sky is shown at: to names its remote end
// when an output has several (the band openings' prefixes), else empty.
struct SkyPath {
  std::string to;
  Params p;
};
// The paths of the band openings: to each prefix of REMLIST that the
// location file places.
std::vector<SkyPath> bandPaths(const Params& p, const std::string& qthPath);

// The sky beside an output: before the text its summary, the now-cast and,
// for each control point of each path, the nearest fresh station within
// reach beside the model's MUF(3000) there, each line with its newline; in
// JSON the "sky" (with its control points) and "nowcast" keys of its
// "inputs". Nothing without --sky.
struct SkyBeside {
  std::string lines;
  nlohmann::ordered_json inputs = nlohmann::ordered_json::object();
};
SkyBeside skyBeside(const SkyUse& sky, const std::vector<SkyPath>& paths);

// The stations as a map marks them, each named with its measured MUF(3000)
// ("Athens 20.4"); the map's heading lines of the sky (the summary, the
// now-cast, the stations with their MUF(3000)), broken into lines of width; the map's
// "sky" inputs, with the stations as "marks".
std::vector<Mark> skyMarks(const SkyUse& sky);
std::vector<std::string> skyMapHeading(const SkyUse& sky, std::size_t width);
nlohmann::ordered_json skyMapJson(const SkyUse& sky);

// The lines and objects the sky subcommand shares.
std::string skySummaryLine(const SkyUse& sky);
std::string nowcastLine(const SkyUse& sky);
nlohmann::ordered_json skyJson(const SkyUse& sky);
nlohmann::ordered_json nowcastJson(const SkyUse& sky);
nlohmann::ordered_json readingJson(const SkyReading& r, std::time_t at);
double roundedDecimals(double v, int n);
// "38 N 23.5 E" of a reading's station, to a tenth of a degree.
std::string stationPlace(double lat, double lon);
// The age of a sounding at the prediction's time: "15 min", "+20 min" after it.
std::string soundingAge(std::time_t time, std::time_t at);

}  // namespace orba::cli
