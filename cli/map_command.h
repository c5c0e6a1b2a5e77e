// orba36 map: coverage of a grid of remote points on the terminal, as PNG,
// SVG, JSON or CSV. The command line registers the options and hands over
// the parameters its common options set.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "cli/chart_pictures.h"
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
  bool localIsPoint = false;               // --local gave the site by its coordinates: the map names them
  std::string solarHeading;                // with --solar: a heading line saying where the indices came from
  std::optional<cli::Json> solarInputs;    // with --solar and --json: the "solar" key of the inputs
  std::vector<std::string> skyHeading;     // with --sky: the summary and the stations with their MUF(3000)
  std::vector<Mark> skyMarks;              // the stations, each named with its measured MUF(3000)
  std::optional<cli::Json> skyInputs;      // with --sky and --json: the "sky" key of the inputs
  std::optional<cli::Json> nowcastInputs;  // with --nowcast and --json: the "nowcast" key
  std::function<double(const Engine&, int)> f2Correction;  // with --nowcast: the local correction
  cli::SiteCalls calls;                                    // the local site's call sign, for the JSON inputs
  PictureInMemory memory;                                  // for the web server: the picture in memory
  bool pictures() const { return !png.empty() || !svg.empty() || memory.bytes != nullptr; }
};
void addMapOptions(CLI::App* c, MapOptions& o);

// emission: the --emission text (empty for the default SSB); json, dB: the
// common flags. Throws UsageError or FileError.
int runMapCommand(Params& p, const MapOptions& o, const std::string& emission, bool json, bool dB, std::ostream& out,
                  std::ostream& err);

}  // namespace orba
