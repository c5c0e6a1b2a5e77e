// The PC palette and the sampling of a map's steps under a picture point.
#include "render/legend.h"

namespace orba {

Rgb pcColour(int index) {
  static const Rgb kPalette[16] = {
      {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
      {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
      {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
  };
  return kPalette[index & 15];
}

int stepAt(const MapLayers& m, const PlanePoint& q) {
  auto g = m.projection->inverse(q);
  if (!g) return -2;
  auto i = m.grid->nearest(*g);
  if (!i) return -1;
  return m.steps[*i];
}

}  // namespace orba
