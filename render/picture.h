// PNG and SVG pictures with cairo: the map (values, graticule every 30
// degrees, coastlines, terminator, sites, legend, heading) and the 24-hour
// chart (the screen chart's cells and colours, the MUF curve, each hour's
// LUF). A picture is written to a temporary file beside the target and
// renamed over it, so a failed write leaves no half-written file.
#pragma once

#include <string>
#include <vector>

#include "render/legend.h"

namespace orba {

enum class PictureFormat { Png, Svg };

// The format a file name asks for by its ending (.png, .svg), PNG otherwise.
PictureFormat pictureFormatFor(const std::string& path);

// "" when written, else one line naming the file and the reason.
std::string writeMapPicture(const MapLayers& m, const std::string& path, PictureFormat format, int width, int height);

// One cell of the chart as the screen shows it: the character and its PC
// foreground and background colours.
struct ChartPictureCell {
  int mhz = 0;
  char ch = ' ';
  int fg = 0, bg = 7;
};

struct ChartPictureRow {
  int hour = 0;
  std::string label;  // "14", or the prediction's time "14:30"
  std::vector<ChartPictureCell> cells;
  double muf = 0;     // MHz
  int luf = 0;        // MHz, 0 when none
  std::string emark;  // "E", "e" or ""
};

struct ChartPicture {
  std::vector<std::string> heading;
  std::vector<ChartPictureRow> rows;  // 24, from hour 0
  std::vector<LegendStep> legend;     // the cell colours explained
};

// Where the cell of an hour and a whole MHz lies on a chart picture, pixels.
struct ChartCellBox {
  double x, y, w, h;
};
ChartCellBox chartCellBox(const ChartPicture& c, int width, int height, int hour, int mhz);

std::string writeChartPicture(const ChartPicture& c, const std::string& path, PictureFormat format, int width,
                              int height);

}  // namespace orba
