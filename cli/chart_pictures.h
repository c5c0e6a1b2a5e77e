// The chart's pictures (orba36 chart --png/--svg), and the picture size the
// chart and the map read.
#pragma once

#include <iosfwd>
#include <string>

#include "settings/params.h"

namespace CLI {
class App;
}

namespace orba {

// A --size "WIDTHxHEIGHT" as the map and the chart read it: each side a whole
// number of pixels within kPictureSideRule. False for anything else.
bool readPictureSize(const std::string& text, int& width, int& height);

// A picture's size in pixels: --size as readPictureSize reads it, else
// fallback; refuses anything else.
struct PictureSize {
  int width = 0, height = 0;
};
PictureSize pictureSize(const std::string& text, PictureSize fallback);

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
