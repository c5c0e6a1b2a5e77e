// The map and picture commands: their options, the grid run on the pool with
// a progress bar, and the outputs.
#include "cli/map_command.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "cli/command_options.h"
#include "cli/json_text.h"
#include "cli/map_legend.h"
#include "files/file_io.h"
#include "maps/terminator.h"
#include "render/picture.h"
#include "render/terminal_map.h"
#include "report/presentation.h"
#include "report/printed_text.h"
#include "report/result_text.h"
#include "runners/map_runner.h"
#include "runners/runners.h"
#include "screen/pc_colours.h"
#include "screen/terminal_size.h"
#include "settings/amateur_bands.h"
#include "settings/colours.h"
#include "settings/emissions.h"
#include "settings/param_rules.h"
#include "text/text_helpers.h"
#include "text/word_list.h"

namespace orba {

namespace {

using Json = nlohmann::ordered_json;

using cli::addFlag;
using cli::addOption;
using cli::fromTo;
using cli::real;
using cli::refuse;
using cli::span;

std::string realText(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::vector<Mark> readMarks(const std::string& path) {
  constexpr std::size_t kMarksLimit = std::size_t(16) << 20;
  std::string text;
  if (const FileStatus s = readFile(path, kMarksLimit, text); !s) throw FileError{"--mark: " + s.message};
  std::istringstream f(text);
  std::vector<Mark> marks;
  std::string line;
  for (int n = 1; std::getline(f, line); ++n) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    auto parts = split(line, ',');
    double lat, lon;
    if (parts.size() < 2 || !readNumber(parts[0], lat) || !readNumber(parts[1], lon) ||
        !kEarthLatitudeRule.holds(lat) || !kEarthLongitudeRule.holds(lon))
      throw UsageError{"--mark: " + path + " line " + std::to_string(n) +
                       " is not LAT,LON,NAME (degrees, north and west positive)"};
    std::string name;
    for (std::size_t k = 2; k < parts.size(); ++k) name += (k > 2 ? "," : "") + parts[k];
    marks.push_back({{lat, lon}, name});
  }
  return marks;
}

Region readRegion(const std::string& text) {
  Region r;
  if (text.empty()) return r;
  const ParamRule &lat = kEarthLatitudeRule, &lon = kEarthLongitudeRule;
  const std::string accepted = "SOUTH,NORTH,WEST,EAST in degrees (west positive), south not above north within " +
                               span(lat) + ", west and east " + fromTo(lon) + " and not equal";
  auto parts = split(text, ',');
  double v[4];
  if (parts.size() != 4) refuse("region", text, accepted);
  for (int k = 0; k < 4; ++k)
    if (!readNumber(parts[std::size_t(k)], v[k])) refuse("region", text, accepted);
  if (!lat.holds(v[0]) || !lat.holds(v[1]) || v[0] > v[1] || !lon.holds(v[2]) || !lon.holds(v[3]) || v[2] == v[3])
    refuse("region", text, accepted);
  return {v[0], v[1], v[2], v[3]};
}

// The heading: what the map shows, then the printed heading's lines of the
// date, indices, bandwidth (the emission's, which every value is made in),
// local site, frequency, time and emission.
std::vector<std::string> mapHeading(const Params& p, const Legend& legend, const std::string& projection, double step,
                                    const EmissionRow& emission, bool bands) {
  std::ostringstream title;
  title << "COVERAGE MAP  " << legend.title << ", " << projection << ", every " << realText(float(step)) << " degrees";
  Heading h = presentationHeading(p);
  h.bands = true;
  h.emission = "  (" + std::string(emission.code) + ")";
  h.bandwidth = emission.RBW;
  // The best band rates each band at its own frequency: no one frequency is used.
  if (bands) h.bandsText = "Bands  " + bandRange() + " (usual frequencies)";
  std::vector<std::string> lines = headingText(printedHeadingValues(h, true));
  lines.insert(lines.begin(), title.str());
  return lines;
}

// Points done and points a second on stderr, on one line redrawn, for a map
// that runs longer than a second, when stderr is a terminal.
// Not while the points stream onto the same terminal.
class ProgressBar {
 public:
  ProgressBar(std::ostream& err, std::size_t total, bool streamsToTerminal)
      : err_(err), total_(total), start_(std::chrono::steady_clock::now()) {
    shown_ = &err == &std::cerr && isatty(STDERR_FILENO) != 0 && !streamsToTerminal;
  }
  ~ProgressBar() {
    if (drawn_) err_ << '\r' << escapeSequence("", 'K') << std::flush;
  }
  void report(std::size_t done) {
    if (!shown_) return;
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    if (s < 1 || done >= total_) return;
    const std::size_t width = 30, filled = std::size_t(double(done) / double(total_) * double(width));
    err_ << "\r[" << std::string(filled, '#') << std::string(width - filled, ' ') << "] " << done << "/" << total_
         << " points, " << std::llround(double(done) / s) << " points/s" << std::flush;
    drawn_ = true;
  }

 private:
  std::ostream& err_;
  std::size_t total_;
  std::chrono::steady_clock::time_point start_;
  bool shown_ = false, drawn_ = false;
};

constexpr MapProjection kProjections[] = {
    {"plate", "plate carree", false, {1600, 960}},
    {"azimuthal", "azimuthal equidistant", true, {1100, 1250}},
};

std::string sizeText(PictureSize s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

}  // namespace

std::span<const MapProjection> mapProjections() { return kProjections; }

const MapProjection* findProjection(const std::string& name) {
  for (const MapProjection& p : kProjections)
    if (name == p.name) return &p;
  return nullptr;
}

std::string projectionNames() {
  std::vector<std::string> names;
  for (const MapProjection& p : kProjections) names.emplace_back(p.name);
  return choiceList(names);
}

const AmateurBand& defaultMapBand() {
  static const AmateurBand& band = []() -> const AmateurBand& {
    Params p;
    applyDefaults(p);
    const AmateurBand* b = bandAt(p.FR);
    if (!b) throw std::logic_error("the built-in settings' frequency lies in no amateur band");
    return *b;
  }();
  return band;
}

void addMapOptions(CLI::App* c, MapOptions& o) {
  const MapProjection& plain = kProjections[0];
  std::string sizes = "Picture size in pixels (default " + sizeText(plain.size);
  for (const MapProjection& p : mapProjections().subspan(1))
    sizes += std::string(", ") + p.name + " " + sizeText(p.size);
  addOption(c, "grid", o.grid,
            "Grid step, " + span(kGridStepRule) + " degrees (default " + realText(float(kDefaultGridStep)) + ")");
  addOption(c, "region", o.region, "SOUTH,NORTH,WEST,EAST in degrees, west positive (default the world)");
  addOption(c, "value", o.value, mapValueNames() + " (default " + mapValueName(MapValue::Snr) + ")");
  addOption(c, "band", o.band, "Amateur band (20m, 40m, ...) at the emission's usual frequency")->excludes("--freq");
  addOption(c, "projection", o.projection, projectionNames() + " (default " + plain.name + ")");
  addOption(c, "png", o.png, "Write the map as a PNG picture");
  addOption(c, "svg", o.svg, "Write the map as an SVG picture");
  addOption(c, "size", o.size, sizes + ")");
  addFlag(c, "csv", o.csv, "One line a point: latitude, longitude, value")->excludes("--json");
  addOption(c, "threads", o.threads, "Threads to compute on (default or 0: every core)");
  addFlag(c, "no-greyline", o.noGreyline, "Leave out the day/night terminator");
  addFlag(c, "map-only", o.mapOnly, "Pictures of the map alone, without heading and legend");
  addOption(c, "mark", o.mark, "Draw the points of a file of LAT,LON,NAME lines");
  addFlag(c, "no-color", o.noColour, "Plain text on the terminal");
}

namespace {

// The map as the options ask for it.
struct MapPlan {
  MapRequest r;
  double step = kDefaultGridStep;
  Region region;
  const MapProjection* projection = &mapProjections()[0];
  PictureSize size;
  std::vector<Mark> marks;
};

// Reads the map's options into a plan; p takes the band's frequency.
MapPlan readMapOptions(Params& p, const MapOptions& o, const std::string& emissionText) {
  MapPlan m;
  MapRequest& r = m.r;
  if (!o.grid.empty())
    m.step = cli::valueIn("grid", o.grid, kGridStepRule, "a grid step " + fromTo(kGridStepRule) + " degrees");
  m.region = readRegion(o.region);
  r.value = MapValue::Snr;
  if (!o.value.empty() && !mapValueByName(o.value, r.value)) refuse("value", o.value, mapValueNames());
  // The one look-up of the emission: its row goes on to the runner and the outputs.
  r.emission = emissionOfCode(emissionOrDefault(emissionText));
  if (!r.emission) refuse("emission", emissionText, emissionCodes());
  if (!o.band.empty()) {
    const AmateurBand* b = findBand(o.band);
    if (!b) refuse("band", o.band, "an amateur band from " + bandRange() + " (" + bandNames() + ")");
    const float f = usualFrequency(*r.emission, *b);
    if (f <= 0) refuse("band", o.band, "a band that carries " + std::string(r.emission->code) + " (see the band plan)");
    p.FR = f;
  }
  if (!o.projection.empty()) m.projection = findProjection(o.projection);
  if (!m.projection) refuse("projection", o.projection, projectionNames());
  r.threads = cli::threadsOption(o.threads);
  m.size = pictureSize(o.size, m.projection->size);
  if (!o.mark.empty()) m.marks = readMarks(o.mark);
  for (const std::string* f : {&o.png, &o.svg})
    if (!f->empty() && (*f == "-" || f->back() == '/')) refuse(f == &o.png ? "png" : "svg", *f, "a file name");
  return m;
}

// Where the points go as they come, block by block, so that memory does not
// grow with the grid.
class MapPoints {
 public:
  virtual ~MapPoints() = default;
  virtual void point(std::size_t index, const MapPoint& pt) = 0;
  virtual void finish() {}
};

// A point's band-openings rating ("Good", "  7%", "Closed"); of the best
// band with the band in front ("20m Good").
std::string pointRating(const MapPoint& pt) {
  const std::string status = statusText(pt.status);
  return pt.band ? std::string(pt.band->name) + " " + status : status;
}

// The JSON: its head is the object without its last key, the points, whose
// array then closes it.
class JsonPoints : public MapPoints {
 public:
  JsonPoints(std::ostream& out, const Json& head) : out_(out) {
    std::string text = cli::jsonDump(head);
    text.pop_back();
    out_ << text << ",\"points\":[";
  }
  // "snr" is the first maps' name of the SNR; "snr_db" names it as every
  // other output does.
  // Written as text, the bytes the object's compact dump gives: a point is
  // too small and too many for a document each.
  void point(std::size_t index, const MapPoint& pt) override {
    text_.clear();
    if (index > 0) text_ += ',';
    cli::JsonText w(text_, -1);
    w.beginObject();
    w.key("value").real(pt.value).key("rating").value(pointRating(pt));
    w.key("snr").real(pt.SN).key("snr_db").real(pt.SN).key("step").value(pt.step);
    w.endObject();
    out_ << text_;
  }
  void finish() override { out_ << "]}\n"; }

 private:
  std::ostream& out_;
  std::string text_;
};

// The CSV: the solar line a comment, for the first row names the columns.
class CsvPoints : public MapPoints {
 public:
  CsvPoints(std::ostream& out, const Grid& grid, const std::string& solarHeading,
            const std::vector<std::string>& skyHeading)
      : out_(out), grid_(grid) {
    if (!solarHeading.empty()) out_ << "# " << solarHeading << "\n";
    for (const std::string& line : skyHeading) out_ << "# " << line << "\n";
    out_ << "lat,lon,value\n";
  }
  void point(std::size_t index, const MapPoint& pt) override {
    const GeoPoint g = grid_.point(index);
    out_ << realText(float(g.lat)) << "," << realText(float(g.lon)) << "," << realText(pt.value) << "\n";
  }

 private:
  std::ostream& out_;
  const Grid& grid_;
};

// The legend steps of the points, for the pictures and the terminal map.
class DrawnPoints : public MapPoints {
 public:
  explicit DrawnPoints(std::size_t count) { steps.reserve(count); }
  void point(std::size_t, const MapPoint& pt) override { steps.push_back(pt.step); }
  std::vector<int> steps;
};

// The head of the map's JSON: the inputs as calc, chart and bands give them,
// less the remote site (every point is one), with the grid, region and
// projection; the bandwidth is the emission's, and best-band has no one
// frequency. Then the value, its unit, the legend and the grid.
Json mapJsonHead(const Params& p, const MapOptions& o, const MapPlan& m, const Legend& legend) {
  const MapRequest& r = m.r;
  Json inputs = cli::inputsJson(p, o.calls, r.emission);
  inputs.erase("remote");
  if (r.value == MapValue::BestBand) inputs["freq_mhz"] = nullptr;
  inputs["grid"] = m.step;
  inputs["region"] = Json::array({m.region.south, m.region.north, m.region.west, m.region.east});
  inputs["projection"] = m.projection->name;
  if (o.solarInputs) inputs["solar"] = *o.solarInputs;
  if (o.skyInputs) inputs["sky"] = *o.skyInputs;
  if (o.nowcastInputs) inputs["nowcast"] = *o.nowcastInputs;
  Json j;
  j["format"] = cli::kJsonFormat;
  j["inputs"] = inputs;
  j["value"] = mapValueName(r.value);
  j["unit"] = r.value == MapValue::Snr           ? "dB"
              : r.value == MapValue::Signal      ? "dBm"
              : r.value == MapValue::Probability ? "%"
              : r.value == MapValue::Status      ? "level"
                                                 : "MHz";
  Json steps = Json::array();
  for (const LegendStep& s : legend.steps) steps.push_back(s.label);
  j["steps"] = steps;
  j["latitudes"] = r.grid.latitudes;
  j["longitudes"] = r.grid.longitudes;
  return j;
}

// Runs the grid on the pool with the progress bar, each point to every writer.
void runPoints(MapRequest& r, const std::vector<MapPoints*>& writers, bool streamsToTerminal, std::ostream& err) {
  {
    ProgressBar bar(err, r.grid.size(), streamsToTerminal);
    PoolProgress progress{[&](std::size_t done) { bar.report(done); }, std::chrono::milliseconds(200)};
    r.progress = &progress;
    runMap(r, [&](std::size_t first, const std::vector<MapPoint>& block) {
      for (std::size_t k = 0; k < block.size(); ++k)
        for (MapPoints* w : writers) w->point(first + k, block[k]);
    });
    r.progress = nullptr;
  }
  for (MapPoints* w : writers) w->finish();
}

// The pictures and the terminal map of the points' steps: only they read the
// coastline.
void showMap(const Params& p, const MapOptions& o, const MapPlan& m, const Legend& legend, std::vector<int> steps,
             bool json, std::ostream& out) {
  const GeoPoint local{p.LLAT, p.LLON};
  const PlateCarree plate(m.region);
  const AzimuthalEquidistant az(local);
  MapLayers layers;
  layers.projection = m.projection->azimuthal ? static_cast<const Projection*>(&az) : &plate;
  layers.grid = &m.r.grid;
  layers.steps = std::move(steps);
  layers.legend = legend;
  // A site given by its coordinates alone is named by them.
  Params named = p;
  if (o.localIsPoint) named.LNAME = pointName(p.LLAT, p.LLON), named.LTAG.clear();
  layers.heading =
      mapHeading(named, legend, m.projection->heading, m.step, *m.r.emission, m.r.value == MapValue::BestBand);
  if (!o.solarHeading.empty()) layers.heading.push_back(o.solarHeading);
  for (const std::string& line : o.skyHeading) layers.heading.push_back(line);
  layers.mapOnly = o.mapOnly;
  layers.coast = &builtInCoastline();
  if (!o.noGreyline) layers.sun = subSolarPoint(p.YEAR, p.MONTH, p.DAY, p.HR, p.MN);
  layers.centre = {local, trimRight(named.LNAME)};
  layers.marks = m.marks;
  if (!o.skyMarks.empty()) {
    layers.marks.insert(layers.marks.end(), o.skyMarks.begin(), o.skyMarks.end());
    layers.marksLabel = std::string(m.marks.empty() ? "" : "marks and ") + "ionosonde stations (MUF(3000), MHz)";
  }

  putPictures(o.png, o.svg, o.memory, [&](PictureFormat format, std::string& bytes) {
    return renderMapPicture(layers, format, m.size.width, m.size.height, bytes);
  });

  if (!o.pictures()) {
    TerminalSize t = terminalSize();
    if (t.columns == 0) t.columns = 80;
    const int rows = t.rows > 0 ? t.rows : 1000;
    out << terminalMap(layers, t.columns, rows, textColourDepth(o.noColour, out));
  } else if (!json && !o.csv && !o.memory.bytes) {
    for (const std::string* f : {&o.png, &o.svg})
      if (!f->empty()) out << "Wrote " << *f << " (" << m.size.width << "x" << m.size.height << ")\n";
  }
}

}  // namespace

int runMapCommand(Params& p, const MapOptions& o, const std::string& emissionText, bool json, bool dB,
                  std::ostream& out, std::ostream& err) {
  MapPlan m = readMapOptions(p, o, emissionText);
  if (dB) p.setDecibels(true);
  m.r.dB = dB;
  m.r.grid = makeGrid(m.region, m.step);
  m.r.p = p;
  m.r.f2Correction = o.f2Correction;
  const Legend legend = mapLegend(m.r.value, dB);
  const bool drawn = o.pictures() || (!json && !o.csv);

  std::optional<JsonPoints> jsonPoints;
  std::optional<CsvPoints> csvPoints;
  std::optional<DrawnPoints> drawnPoints;
  std::vector<MapPoints*> writers;
  if (json)
    writers.push_back(&jsonPoints.emplace(out, mapJsonHead(p, o, m, legend)));
  else if (o.csv)
    writers.push_back(&csvPoints.emplace(out, m.r.grid, o.solarHeading, o.skyHeading));
  if (drawn) writers.push_back(&drawnPoints.emplace(m.r.grid.size()));
  // No progress bar while the points stream onto the same terminal.
  runPoints(m.r, writers, (json || o.csv) && &out == &std::cout && isatty(STDOUT_FILENO) != 0, err);
  if (drawn) showMap(p, o, m, legend, std::move(drawnPoints->steps), json, out);
  return 0;
}

}  // namespace orba
