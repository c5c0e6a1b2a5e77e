// /api/meta: the page's lists, each read from the table the command line
// reads.
#include "web/meta.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "cli/json_output.h"
#include "cli/json_text.h"
#include "cli/map_legend.h"
#include "maps/geo.h"
#include "render/picture.h"
#include "runners/map_runner.h"
#include "settings/amateur_bands.h"
#include "settings/emissions.h"
#include "settings/param_rules.h"
#include "web/api.h"

namespace orba::web {

namespace {

using Json = nlohmann::ordered_json;

// The map's values in the order the page offers them.
constexpr MapValue kValues[] = {MapValue::Snr, MapValue::Signal, MapValue::Status,  MapValue::Probability,
                                MapValue::Muf, MapValue::Luf,    MapValue::BestBand};

// The grid steps the page offers, those below the server's finest left out.
constexpr double kGridChoices[] = {1, 2, 3, 5, 10};
constexpr double kDefaultGrid = 2;

// The pictures the page shows: the map alone (--map-only) at a few sizes of
// the world, the plate twice as wide as high with its edge labels, the
// azimuthal map a square.
struct PictureSize {
  const char* projection;
  int width, height;
};
constexpr PictureSize kPictureSizes[] = {{"plate", 800, 410},      {"plate", 1000, 513},    {"plate", 1200, 615},
                                         {"plate", 1600, 820},     {"azimuthal", 800, 800}, {"azimuthal", 1000, 1000},
                                         {"azimuthal", 1200, 1200}};

// Each size with where the map's frame lies in it, pixels: the page finds the
// point under the pointer from it. The frame depends on the projection's
// shape and the size alone.
Json picturesJson() {
  const PlateCarree world{Region{}};
  const AzimuthalEquidistant azimuthal{GeoPoint{0, 0}};
  Json pictures = Json::array();
  for (const PictureSize& p : kPictureSizes) {
    MapLayers m;
    m.projection = std::string(p.projection) == "plate" ? static_cast<const Projection*>(&world) : &azimuthal;
    m.mapOnly = true;
    const MapPictureLayout l = mapPictureLayout(m, p.width, p.height);
    pictures.push_back({{"projection", p.projection},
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
  for (const MapValue v : kValues) {
    const Legend plain = mapLegend(v, false), dB = mapLegend(v, true);
    Json value{{"value", mapValueName(v)}, {"name", shortName(plain.title)}, {"legend", legendJson(plain)}};
    if (dB.title != plain.title) value["legend_db"] = legendJson(dB);
    values.push_back(value);
  }
  Json grids = Json::array();
  for (const double g : kGridChoices)
    if (g >= config.minGrid && kGridStepRule.holds(g)) grids.push_back(g);
  Json j;
  j["format"] = cli::kJsonFormat;
  j["bands"] = bands;
  j["emissions"] = emissions;
  j["default_band"] = "20m";
  j["default_emission"] = kDefaultEmission;
  j["values"] = values;
  j["grids"] = grids;
  j["default_grid"] = kDefaultGrid;
  j["projections"] = Json::array({"plate", "azimuthal"});
  j["pictures"] = picturesJson();
  j["slider_hours"] = kSliderHours;
  return cli::jsonDump(j, 2) + "\n";
}

}  // namespace orba::web
