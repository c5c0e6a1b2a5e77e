// What lies over the values at one pixel of a raster map: coast, the
// terminator, the local site, a mark. Shared by the terminal map and the
// pictures' raster so that both mark the same places.
#pragma once

#include <memory>
#include <vector>

#include "render/legend.h"

namespace orba {

enum class Overlay : unsigned char { None, Coast, Greyline, Site, Mark };

struct Raster {
  int width = 0, height = 0;
  std::vector<int> steps;        // stepAt of each pixel centre, row by row
  std::vector<Overlay> overlay;  // what is drawn over it
  int step(int x, int y) const { return steps[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
  Overlay over(int x, int y) const { return overlay[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// The coast and the terminator are marked where the layers have them, unless
// lines is false (the pictures draw them as vectors).
Raster rasterise(const MapLayers& m, int width, int height, bool lines);

}  // namespace orba
