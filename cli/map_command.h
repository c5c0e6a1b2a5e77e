// orba36 map (coverage of a grid of remote points on the terminal, as PNG,
// SVG, JSON or CSV) and the chart's pictures (orba36 chart --png/--svg). The
// command line registers the options and hands over the parameters its
// common options set.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "cli/json_output.h"
#include "engine/engine.h"
#include "render/legend.h"
#include "settings/params.h"

namespace CLI {
class App;
}

namespace orba {

struct MapOptions {
  std::string grid, region, value, band, projection, png, svg, size, threads, mark;
  bool csv = false, noGreyline = false, noColour = false;
  bool mapOnly = false;                    // --map-only: pictures without heading and legend
  bool localIsPoint = false;               // --local gave the site by its coordinates: the map names them
  std::string solarHeading;                // with --solar: a heading line saying where the indices came from
  std::optional<cli::Json> solarInputs;    // with --solar and --json: the "solar" key of the inputs
  std::vector<std::string> skyHeading;     // with --sky: the summary and the stations with their MUF(3000)
  std::vector<Mark> skyMarks;              // the stations, each named with its measured MUF(3000)
  std::optional<cli::Json> skyInputs;      // with --sky and --json: the "sky" key of the inputs
  std::optional<cli::Json> nowcastInputs;  // with --nowcast and --json: the "nowcast" key
  std::function<double(const Engine&, int)> f2Correction;  // with --nowcast: the local correction
  cli::SiteCalls calls;                                    // the local site's call sign, for the JSON inputs
};
void addMapOptions(CLI::App* c, MapOptions& o);

// A --size "WIDTHxHEIGHT" as the map and the chart read it: each side a whole
// number of pixels within kPictureSideRule. False for anything else.
bool readPictureSize(const std::string& text, int& width, int& height);

// emission: the --emission text (empty for the default SSB); json, dB: the
// common flags. Throws UsageError or FileError.
int runMapCommand(Params& p, const MapOptions& o, const std::string& emission, bool json, bool dB, std::ostream& out,
                  std::ostream& err);

struct ChartPictureOptions {
  std::string png, svg, size;
  std::string style;         // "heat" (or empty) or "text"
  std::string solarHeading;  // with --solar: a heading line saying where the indices came from
  bool wanted() const { return !png.empty() || !svg.empty(); }
};
void addChartPictureOptions(CLI::App* chart, ChartPictureOptions& o);

// The chart of p (PMODE set, the path as the options left it) as pictures.
int writeChartPictures(Params& p, const ChartPictureOptions& o, std::ostream& out);

}  // namespace orba
