// The country outlines the maps draw (data/coastline.txt, built into the
// program) and a land mask made from them for the terminal map.
#pragma once

#include <string_view>
#include <vector>

#include "maps/geo.h"

namespace orba {

struct Coastline {
  // Closed polygons; longitudes run on across the date line (a polygon that
  // crosses it may hold 190 or -190) so that each stays one piece.
  std::vector<std::vector<GeoPoint>> rings;
};

// Reads the outline file's text; lines that do not read as a polygon are
// left out.
Coastline readCoastline(std::string_view text);

// The outlines built into the program, read on the first call.
const Coastline& builtInCoastline();

// Whether this process has read them: only what draws outlines does.
bool builtInCoastlineRead();

// Land or sea on a grid of cells stepDegrees wide, filled from the
// polygons (inside any polygon is land).
class LandMask {
 public:
  LandMask(const Coastline& coast, double stepDegrees);
  bool land(const GeoPoint& g) const;

 private:
  double step_;
  int rows_, columns_;
  std::vector<unsigned char> cells_;  // rows from 90 N, columns eastward from 180 W
};

}  // namespace orba
