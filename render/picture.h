// PNG and SVG pictures with cairo: the map (values, graticule, coastlines,
// terminator, sub-solar point, sites, legend, heading) and the 24-hour chart,
// either as a heat map (hours across, frequency up, each cell in the colour
// of its step, MUF and LUF lines, the optimum marked, multipath hatched, the
// current hour framed) or as the screen chart's cells and colours. A picture
// is made in memory; its caller writes it where it goes.
#pragma once

#include <string>
#include <vector>

#include "render/legend.h"

namespace orba {

enum class PictureFormat { Png, Svg };

// The picture's bytes: "" when made, else the reason.
std::string renderMapPicture(const MapLayers& m, PictureFormat format, int width, int height, std::string& bytes);

// Where a map picture's parts lie, pixels: the size of its text and the
// map's frame (the edge labels beside and below it, the legend under them).
struct MapPictureLayout {
  double textSize;
  double x, y, w, h;
};
MapPictureLayout mapPictureLayout(const MapLayers& m, int width, int height);

// One cell of the chart as the screen shows it: the character and its PC
// foreground and background colours.
struct ChartPictureCell {
  int mhz = 0;
  char ch = ' ';
  int fg = 0, bg = 7;
  int step = 0;  // the heat map's legend step
  bool multipath = false, optimum = false;
};

struct ChartPictureRow {
  int hour = 0;
  std::string label;  // "14", or the prediction's time "14:30"
  std::vector<ChartPictureCell> cells;
  double muf = 0;     // MHz
  int luf = 0;        // MHz, 0 when none
  std::string emark;  // "E", "e" or ""
};

enum class ChartStyle { Heat, Text };

// A character of the text chart and what it says.
struct ChartCharacter {
  std::string ch;  // ".", "0-9", "E e"
  std::string meaning;
};

struct ChartPicture {
  ChartStyle style = ChartStyle::Heat;
  std::vector<std::string> heading;
  std::vector<ChartPictureRow> rows;       // 24, from hour 0
  std::vector<LegendStep> legend;          // the text chart's cell colours explained
  std::vector<ChartCharacter> characters;  // and its characters
  Legend heat;                             // the heat map's steps
  int nowHour = -1;                        // the prediction's hour, framed on the heat map
};

// Where the cell of an hour and a whole MHz lies on a chart picture, pixels.
struct ChartCellBox {
  double x, y, w, h;
};
ChartCellBox chartCellBox(const ChartPicture& c, int width, int height, int hour, int mhz);

// The highest frequency a heat map shows: the highest cell of any hour.
int chartTop(const ChartPicture& c);

// The chart's picture's bytes: "" when made, else the reason.
std::string renderChartPicture(const ChartPicture& c, PictureFormat format, int width, int height, std::string& bytes);

}  // namespace orba
