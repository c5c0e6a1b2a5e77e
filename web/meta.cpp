// /api/meta: the page's lists, each read from the table the command line
// reads.
#include "web/meta.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "cli/json_output.h"
#include "cli/json_text.h"
#include "cli/map_command.h"
#include "cli/map_legend.h"
#include "cli/option_table.h"
#include "maps/geo.h"
#include "rating/band_rating.h"
#include "render/inks.h"
#include "render/picture.h"
#include "runners/map_runner.h"
#include "settings/amateur_bands.h"
#include "settings/emissions.h"
#include "settings/param_rules.h"
#include "web/api.h"

namespace orba::web {

namespace {

using Json = nlohmann::ordered_json;

// The pictures the page shows: the map alone (--map-only) at a few sizes of
// the world, the plate twice as wide as high with its edge labels, the
// azimuthal map a square. The server's own choice of sizes; the projections
// are the map command's.
struct PagePicture {
  bool azimuthal;
  int width, height;
};
constexpr PagePicture kPagePictures[] = {{false, 800, 410}, {false, 1000, 513}, {false, 1200, 615}, {false, 1600, 820},
                                         {true, 800, 800},  {true, 1000, 1000}, {true, 1200, 1200}};

const MapProjection& projectionOf(bool azimuthal) {
  for (const MapProjection& p : mapProjections())
    if (p.azimuthal == azimuthal) return p;
  return mapProjections()[0];
}

// Each size with where the map's frame lies in it, pixels: the page finds the
// point under the pointer from it. The frame depends on the projection's
// shape and the size alone.
Json picturesJson() {
  const PlateCarree world{Region{}};
  const AzimuthalEquidistant azimuthal{GeoPoint{0, 0}};
  Json pictures = Json::array();
  for (const PagePicture& p : kPagePictures) {
    MapLayers m;
    m.projection = p.azimuthal ? static_cast<const Projection*>(&azimuthal) : &world;
    m.mapOnly = true;
    const MapPictureLayout l = mapPictureLayout(m, p.width, p.height);
    pictures.push_back({{"projection", projectionOf(p.azimuthal).name},
                        {"size", std::to_string(p.width) + "x" + std::to_string(p.height)},
                        {"width", p.width},
                        {"height", p.height},
                        {"frame", {{"x", l.x}, {"y", l.y}, {"w", l.w}, {"h", l.h}}}});
  }
  return pictures;
}

std::string hexColour(Rgb c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r & 0xff, c.g & 0xff, c.b & 0xff);
  return buf;
}

// The colours of what the map draws over its values, as the pictures draw
// them: the page's legend shows them beside its steps.
Json inksJson() {
  constexpr std::pair<const char*, Ink> kDrawn[] = {{"coast", Ink::Coast},  {"greyline", Ink::Greyline},
                                                    {"sun", Ink::SunRays},  {"site", Ink::Site},
                                                    {"station", Ink::Mark}, {"outline", Ink::Text}};
  Json inks;
  for (const auto& [name, ink] : kDrawn) inks[name] = hexColour(inkRgb(ink));
  return inks;
}

// An option as the page gives it: its name, and whether it is a flag.
Json optionJson(const char* name) {
  const cli::OptionRow* row = cli::optionRow(name);
  if (!row || !row->web) throw std::logic_error(std::string("--") + name + " is no option a request may give");
  return {{"name", row->name}, {"flag", row->value == nullptr}};
}

Json siteOptionsJson() {
  Json options = Json::array();
  for (const char* name : cli::kLocalSiteOptions) options.push_back(optionJson(name));
  return options;
}

// The station's options with the key of the inputs that shows the settings' value.
Json stationOptionsJson() {
  Json options = Json::array();
  for (const cli::StationOption& o : cli::kStationOptions) {
    Json option = optionJson(o.name);
    option["inputs"] = o.inputsKey ? Json(o.inputsKey) : Json();
    options.push_back(option);
  }
  return options;
}

Json legendJson(const Legend& l) {
  Json steps = Json::array();
  for (const LegendStep& s : l.steps) steps.push_back({{"label", s.label}, {"colour", hexColour(s.colour)}});
  return {{"title", l.title}, {"steps", steps}};
}

// A value's short name: its legend's title up to the unit ("SNR", "MUF
// probability", "Best band").
std::string shortName(const std::string& title) {
  const auto end = title.find_first_of(",(");
  std::string s = title.substr(0, end);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

std::string metaJson(const ServeConfig& config) {
  Json bands = Json::array();
  for (const AmateurBand& b : amateurBands()) {
    Json carries = Json::array();
    for (const EmissionRow& e : emissionTable())
      if (e.usual[bandIndex(b)] > 0) carries.push_back(e.code);
    bands.push_back({{"name", b.name}, {"emissions", carries}});
  }
  Json emissions = Json::array();
  for (const EmissionRow& e : emissionTable())
    emissions.push_back({{"code", e.code}, {"name", e.name}, {"bandwidth_hz", e.RBW}});
  Json values = Json::array();
  for (const MapValue v : mapValues()) {
    const Legend plain = mapLegend(v, false), dB = mapLegend(v, true);
    Json value{{"value", mapValueName(v)}, {"name", shortName(plain.title)}, {"legend", legendJson(plain)}};
    if (dB.title != plain.title) value["legend_db"] = legendJson(dB);
    values.push_back(value);
  }
  // The usual steps, those finer than the server's finest left out.
  Json grids = Json::array();
  for (const double g : kUsualGridSteps)
    if (g >= config.minGrid && kGridStepRule.holds(g)) grids.push_back(g);
  Json projections = Json::array();
  for (const MapProjection& p : mapProjections())
    projections.push_back({{"name", p.name}, {"heading", p.heading}, {"azimuthal", p.azimuthal}});
  Json j;
  j["format"] = cli::kJsonFormat;
  j["bands"] = bands;
  j["emissions"] = emissions;
  j["default_band"] = defaultMapBand().name;
  j["default_emission"] = kDefaultEmission;
  j["values"] = values;
  j["grids"] = grids;
  j["default_grid"] = kDefaultGridStep;
  j["projections"] = projections;
  j["pictures"] = picturesJson();
  j["slider_hours"] = kSliderHours;
  j["site_options"] = siteOptionsJson();
  j["station_options"] = stationOptionsJson();
  // The ratings of a band open below the MUF, in the dx list's words: what a
  // needed entity is open on.
  Json open = Json::array();
  for (int level = 1; level <= 3; ++level) open.push_back(cli::ratingWord(true, BandStatus{false, false, level, 0}));
  j["open_ratings"] = open;
  j["no_signal_snr_db"] = kNoSignalSnrDb;
  j["inks"] = inksJson();
  return cli::jsonDump(j, 2) + "\n";
}

}  // namespace orba::web
