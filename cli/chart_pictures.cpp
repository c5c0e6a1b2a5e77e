// The pictures of the chart and the map: their size, where they go, and the
// chart's pictures.
#include "cli/chart_pictures.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <ostream>

#include "cli/command_options.h"
#include "cli/map_legend.h"
#include "cliwords/errors.h"
#include "engine/engine.h"
#include "files/file_io.h"
#include "render/legend.h"
#include "render/picture.h"
#include "report/presentation.h"
#include "report/printed_text.h"
#include "report/result_text.h"
#include "runners/map_runner.h"
#include "runners/runners.h"
#include "settings/colours.h"
#include "settings/param_rules.h"
#include "text/text_helpers.h"

namespace orba {

using cli::addOption;
using cli::fromTo;
using cli::refuse;

// Computes a chart and draws it as PNG or SVG, to files or into memory. The size, style and file
// names are checked before the engine is built, so a wrong option costs no chart run. The run
// reports to a collector that turns each row into picture cells; the legends and character key are
// added afterwards, and one drawing callback serves both formats. A size is two whole numbers
// split at the first x or X, and width and height are set only when both pass.
bool readPictureSize(const std::string& text, int& width, int& height) {
  auto x = text.find_first_of("xX");
  double w, h;
  if (x == std::string::npos || !readNumber(text.substr(0, x), w) || !readNumber(text.substr(x + 1), h) ||
      w != std::floor(w) || h != std::floor(h) || !kPictureSideRule.holds(w) || !kPictureSideRule.holds(h))
    return false;
  width = int(w);
  height = int(h);
  return true;
}

// The callback fills the bytes and returns an error text, empty on success. A memory target takes
// precedence: the file names are then ignored.
void putPictures(const std::string& png, const std::string& svg, const PictureInMemory& memory,
                 const DrawPicture& draw) {
  if (memory.bytes) {
    if (const std::string failed = draw(memory.format, *memory.bytes); !failed.empty())
      throw FileError{"cannot draw the picture: " + failed};
    return;
  }
  // PNG comes first, so when the SVG fails a PNG already written stays in place.
  for (const auto& [file, format] : {std::pair{png, PictureFormat::Png}, std::pair{svg, PictureFormat::Svg}}) {
    if (file.empty()) continue;
    // Made in memory, then written as every kept file is: a failed write
    // leaves no half-written picture.
    std::string bytes;
    if (const std::string failed = draw(format, bytes); !failed.empty()) {
      std::string message = "cannot write " + file;
      message += ": " + failed;
      throw FileError{message};
    }
    WriteOptions options;
    options.newFileMode = 0666;  // the permissions a new file would have
    if (const FileStatus s = writeFile(file, bytes, options); !s) throw FileError{"cannot write " + s.message};
  }
}

PictureSize pictureSize(const std::string& text, PictureSize fallback) {
  if (text.empty()) return fallback;
  PictureSize s;
  if (!readPictureSize(text, s.width, s.height))
    refuse("size", text, "WIDTHxHEIGHT in pixels, each " + fromTo(kPictureSideRule));
  return s;
}

void addChartPictureOptions(CLI::App* c, ChartPictureOptions& o) {
  addOption(c, "png", o.png, "Write the chart as a PNG picture");
  addOption(c, "svg", o.svg, "Write the chart as an SVG picture");
  addOption(c, "size", o.size, "Picture size in pixels (default 1200x800)");
  addOption(c, "style", o.style, "heat (a heat map, the default) or text (the screen chart's look)");
}

namespace {
// Gathers the run's heading and rows into a picture. It holds the parameters by reference, so they
// must outlive it.
class ChartCollector : public ChartSink {
 public:
  explicit ChartCollector(const Params& p) : p_(p) {}
  void pathReady(Engine& e) override {
    path = headerPath(e.w);
    const Heading h = presentationHeading(p_, path);
    picture.heading = headingText({printedTitle(h)});
    for (std::string& line : headingText(printedHeadingValues(h, true))) picture.heading.push_back(std::move(line));
  }
  bool row(const ChartRow& r, Engine&) override {
    ChartPictureRow row;
    row.hour = r.hour;
    // The row of the chosen hour shows the full time text, the others the bare hour: with HR 14,
    // row 14 gets TIMETEXT and row 15 gets "15".
    row.label = r.hour == p_.HR ? p_.TIMETEXT : std::to_string(r.hour);
    for (const ChartCell& c : r.cells) {
      // The screen's colours: grey ground, cyan for multipath, magenta for
      // the optimum; the foreground by the cell's level.
      ChartPictureCell cell{c.mhz, c.ch, chartShadeColour(p_.CLR, c.shade), p_.CLR[Role::Page]};
      // The heat map's step: that of the map's signal or SNR legend; a
      // blank cell is one of nothing.
      const bool signal = p_.presentation() == Presentation::SignalChart;
      cell.step = c.shade == ' ' ? 0
                  : signal       ? signalStep(c.SS, p_.PVAR != kPvarSUnits)
                                 : snrStep(c.SN, p_.PVAR != kPvarSUnits);
      cell.multipath = c.multipath;
      cell.optimum = c.optimum;
      if (c.multipath) cell.bg = p_.CLR[Role::Multipath];
      // Tested after multipath so that the optimum's ground wins when a cell is both. A cell with
      // a blank shade keeps its ground, and an optimum mark '|' shows by its foreground instead.
      if (c.optimum && c.shade != ' ') cell.bg = p_.CLR[Role::Optimum];
      if (c.ch == '|') cell.fg = p_.CLR[Role::Optimum];
      row.cells.push_back(cell);
    }
    row.muf = r.MUF;
    // A LUF that fails the test against the MUF is stored as 0.
    row.luf = lufBelowMuf(r.LUF, r.MUF) ? r.LUF : 0;
    row.emark = eModeMark(eLayer(r.eModeCells, r.shownCells));
    picture.rows.push_back(row);
    return true;
  }
  ChartPicture picture;
  HeaderPath path;

 private:
  const Params& p_;
};
}  // namespace

int writeChartPictures(Params& p, const ChartPictureOptions& o, std::ostream& out) {
  const PictureSize size = pictureSize(o.size, {1200, 800});
  if (!o.style.empty() && o.style != "heat" && o.style != "text") refuse("style", o.style, "heat or text");
  // Each picture needs a real file name: "-" and a name ending in a slash are refused, even when
  // the picture goes to memory.
  for (const std::string* f : {&o.png, &o.svg})
    if (!f->empty() && (*f == "-" || f->back() == '/')) refuse(f == &o.png ? "png" : "svg", *f, "a file name");
  Engine e(p);
  ChartCollector c(p);
  runChart(p, e, c);
  // Added after the run, since pathReady assigns the heading anew and would drop a line put there
  // earlier.
  if (!o.solarHeading.empty()) c.picture.heading.push_back(o.solarHeading);
  const bool signal = p.presentation() == Presentation::SignalChart;
  c.picture.legend = {
      {signal ? "1-2 S" : "S1-2", pcColour(p.CLR[Role::RatingLow]), p.CLR[Role::RatingLow], ' '},
      {signal ? "3-4 S" : "S3-4", pcColour(p.CLR[Role::RatingMid]), p.CLR[Role::RatingMid], ' '},
      {signal ? "5+ S" : "S5+", pcColour(p.CLR[Role::RatingHigh]), p.CLR[Role::RatingHigh], ' '},
      {"multipath", pcColour(p.CLR[Role::Multipath]), p.CLR[Role::Multipath], ' '},
      {"optimum (0.8 MUF)", pcColour(p.CLR[Role::Optimum]), p.CLR[Role::Optimum], ' '},
  };
  // Replaces the first three labels by position, so the low, mid and high ratings must stay at the
  // head of the legend.
  if (p.PVAR == kPvarDecibels) {
    c.picture.legend[0].label = "10-20 dB";
    c.picture.legend[1].label = "30-40 dB";
    c.picture.legend[2].label = "50+ dB";
  }
  c.picture.style = o.style == "text" ? ChartStyle::Text : ChartStyle::Heat;
  const bool sixDb = p.PVAR == kPvarSUnits;
  // The unit flag must match the one the collector passes when it picks a cell's step, or the
  // legend would describe other steps than those drawn.
  c.picture.heat = mapLegend(signal ? MapValue::Signal : MapValue::Snr, !sixDb);
  c.picture.nowHour = p.HR;
  // In tens of dB a signal digit of 3 stands for about 30 dB over -127 dBm, near -97 dBm.
  const std::string unit = signal ? (sixDb ? "signal in S-units (S1 -121 dBm)" : "signal in tens of dB over -127 dBm")
                                  : (sixDb ? "SNR in S-units of 6 dB" : "SNR in tens of dB");
  c.picture.characters = {
      {" ", "nothing (or the E layer blocks)"},
      {".", "just below 0"},
      {"0-9", unit},
      {"+", "10 and more"},
      {"*", "above the MUF"},
      {"-", "above 1.1 MUF"},
      {"|", "optimum (0.8 MUF), no signal"},
      {"E e", "E layer: most / some cells"},
  };
  // Capturing by reference is enough because putPictures calls this before it returns; with both
  // files named, the same picture is drawn twice.
  putPictures(o.png, o.svg, o.memory, [&](PictureFormat format, std::string& bytes) {
    return renderChartPicture(c.picture, format, size.width, size.height, bytes);
  });
  // A picture kept in memory has no file to announce.
  if (o.inMemory()) return 0;
  for (const std::string* file : {&o.png, &o.svg})
    if (!file->empty()) out << "Wrote " << *file << " (" << size.width << "x" << size.height << ")\n";
  return 0;
}

}  // namespace orba
