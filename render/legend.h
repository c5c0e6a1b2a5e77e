// What a picture of values is made of, apart from the values: the steps of
// the legend with their colours, the layers drawn over a map, and the PC
// palette of the program's 16 colours. The same step table colours the
// terminal map, the PNG and the SVG.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "maps/coastline.h"
#include "maps/geo.h"
#include "screen/pc_colours.h"

namespace orba {

using Rgb = PcRgb;

// The 16 colours of the program's screens (PC order: 0 black, 1 blue, ... 15 white).
Rgb pcColour(int index);

// fg where it reads on bg, else black or white, whichever stands out more
// (the screens' light cyan on their cyan is hard to read on paper).
Rgb readableOn(Rgb fg, Rgb bg);

// Whether a colour is light: dark lines and text read on it, light ones not.
bool lightColour(Rgb c);

// A latitude or longitude as a picture's edge labels it: "40N", "100W", "0".
std::string latitudeLabel(double lat);
std::string longitudeLabel(double lon);

// The spacing of a plate carree map's graticule and edge labels, degrees:
// 30 for the world, finer for a smaller region.
double graticuleStep(double south, double north, double width);

struct LegendStep {
  std::string label;  // "S4-S5", "Good", "20m"
  Rgb colour;
  int pc = 0;         // the nearest of the 16 colours, for a 16-colour terminal
  char symbol = ' ';  // the step's character on a terminal without colours
};

struct Legend {
  std::string title;  // "SNR (S-units)"
  std::vector<LegendStep> steps;
};

struct Mark {
  GeoPoint at;
  std::string name;
};

// A map: the grid of values as step indices (-1 for a point without a
// value), on a projection, with what is drawn over it.
struct MapLayers {
  const Projection* projection = nullptr;
  const Grid* grid = nullptr;
  std::vector<int> steps;  // one per grid point
  Legend legend;
  std::vector<std::string> heading;
  const Coastline* coast = nullptr;
  std::optional<GeoPoint> sun;  // the terminator is drawn when set
  Mark centre;                  // the local site
  std::vector<Mark> marks;
  std::string marksLabel = "marks";  // the marks' entry in the legend
  bool mapOnly = false;              // no heading and no legend: the picture is the map and its edge labels
};

// The step index under a point of the picture: -1 without a value, -2
// outside the projection's frame.
int stepAt(const MapLayers& m, const PlanePoint& q);

}  // namespace orba
