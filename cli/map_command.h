// orba36 map: coverage of a grid of remote points on the terminal, as PNG,
// SVG, JSON or CSV. The command line registers the options and hands over
// the parameters its common options set.
#pragma once

#include <iosfwd>
#include <optional>
#include <span>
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

struct AmateurBand;

// The projections --projection takes, the first the default: the name the
// option and the JSON give, the heading's name and the picture's size when
// --size is not given.
struct MapProjection {
  const char* name;     // "plate"
  const char* heading;  // "plate carree"
  bool azimuthal;       // centred on the local site (else the plate of the region)
  PictureSize size;     // the default --size
};
std::span<const MapProjection> mapProjections();
// The row of a name; null for a name that is no projection.
const MapProjection* findProjection(const std::string& name);
// Every name as the help and a refusal list them: "plate or azimuthal".
std::string projectionNames();

// The grid step of a map without --grid, degrees, and the steps a map is
// usually drawn at (each within the grid rule): the choices a user is offered.
inline constexpr double kDefaultGridStep = 2;
inline constexpr double kUsualGridSteps[] = {0.25, 0.5, 1, 2, 3, 5, 10};

// The band of a map without --band or --freq: the one holding the built-in
// settings' frequency.
const AmateurBand& defaultMapBand();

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
  PictureInMemory memory;                                  // for the web server: the picture in memory
  bool pictures() const { return !png.empty() || !svg.empty() || memory.bytes != nullptr; }
};
void addMapOptions(CLI::App* c, MapOptions& o);

// emission: the --emission text (empty for the default SSB); json, dB: the
// common flags. Throws UsageError or FileError.
int runMapCommand(Params& p, const MapOptions& o, const std::string& emission, bool json, bool dB, std::ostream& out,
                  std::ostream& err);

}  // namespace orba
