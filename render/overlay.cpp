// Sampling a map into pixels: a value step at each centre, then the land
// mask's edge as coast, the pixels where the sun stands on the horizon, and
// the sites.
#include "render/overlay.h"

#include <algorithm>
#include <cmath>

#include "maps/terminator.h"

namespace orba {

Raster rasterise(const MapLayers& m, int width, int height, bool lines) {
  Raster r;
  r.width = width;
  r.height = height;
  const std::size_t n = std::size_t(width) * std::size_t(height);
  r.steps.resize(n);
  r.overlay.assign(n, Overlay::None);
  std::vector<std::optional<GeoPoint>> where(n);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const PlanePoint q{(x + 0.5) / width, (y + 0.5) / height};
      const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
      where[i] = m.projection->inverse(q);
      if (!where[i]) {
        r.steps[i] = -2;
      } else {
        auto k = m.grid->nearest(*where[i]);
        r.steps[i] = k ? m.steps[*k] : -1;
      }
    }
  if (lines) {
    // About one pixel of the picture in degrees of arc, for the land mask.
    const double pixel = 360.0 / width;
    if (m.coast) {
      const LandMask mask(*m.coast, std::clamp(pixel / 2, 0.1, 1.0));
      std::vector<signed char> land(n, -1);
      for (std::size_t i = 0; i < n; ++i)
        if (where[i]) land[i] = mask.land(*where[i]) ? 1 : 0;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
          if (land[i] != 1) continue;
          auto sea = [&](int xx, int yy) {
            if (xx < 0 || yy < 0 || xx >= width || yy >= height) return false;
            return land[std::size_t(yy) * std::size_t(width) + std::size_t(xx)] == 0;
          };
          if (sea(x - 1, y) || sea(x + 1, y) || sea(x, y - 1) || sea(x, y + 1)) r.overlay[i] = Overlay::Coast;
        }
    }
    if (m.sun) {
      // The terminator runs between a day pixel and a night pixel: each pixel
      // whose right or lower neighbour lies on the other side is on it, a
      // line one pixel wide on any projection.
      std::vector<signed char> night(n, -1);
      for (std::size_t i = 0; i < n; ++i)
        if (where[i]) night[i] = solarZenith(*m.sun, *where[i]) > 90 ? 1 : 0;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
          if (night[i] < 0) continue;
          auto differs = [&](int xx, int yy) {
            if (xx >= width || yy >= height) return false;
            const signed char o = night[std::size_t(yy) * std::size_t(width) + std::size_t(xx)];
            return o >= 0 && o != night[i];
          };
          if (differs(x + 1, y) || differs(x, y + 1)) r.overlay[i] = Overlay::Greyline;
        }
    }
  }
  auto put = [&](const GeoPoint& g, Overlay o) {
    auto q = m.projection->forward(g);
    if (!q) return;
    const int x = std::clamp(int(q->x * width), 0, width - 1), y = std::clamp(int(q->y * height), 0, height - 1);
    r.overlay[std::size_t(y) * std::size_t(width) + std::size_t(x)] = o;
  };
  for (const Mark& k : m.marks) put(k.at, Overlay::Mark);
  put(m.centre.at, Overlay::Site);
  return r;
}

}  // namespace orba
