// The PC palette and the sampling of a map's steps under a picture point.
#include "render/legend.h"

#include <algorithm>
#include <cmath>

#include "render/inks.h"
#include "text/text_helpers.h"

namespace orba {

// Stateless helpers that turn numbers into what a picture shows. Colour choice rests on a
// luminance contrast ratio, both edge labels share one formatter, and the step lookup goes from
// picture point through projection to grid. The palette index wraps to its low four bits.
Rgb pcColour(int index) { return kPcPalette[std::size_t(index & 15)]; }

namespace {
// Relative luminance, for the contrast ratio of two colours.
double luminance(Rgb c) {
  auto lin = [](int v) {
    const double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double contrast(Rgb a, Rgb b) {
  const double x = luminance(a), y = luminance(b);
  // Lighter over darker, so argument order is irrelevant: 1 for equal colours, 21 for black and
  // white.
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}
std::string degreesLabel(double v, const char* plus, const char* minus) {
  const double a = std::fabs(v);
  if (a < 1e-9) return "0";
  return fixedDecimals(a, a == std::floor(a) ? 0 : 1) + (v > 0 ? plus : minus);
}
}  // namespace

Rgb readableOn(Rgb fg, Rgb bg) {
  if (contrast(fg, bg) >= 3) return fg;
  const Rgb black = inkRgb(Ink::Text), white = inkRgb(Ink::Page);
  return contrast(black, bg) >= contrast(white, bg) ? black : white;
}

// The weights sum to 10, so grey 110 gives exactly 1100 and counts as dark.
bool lightColour(Rgb c) { return c.r * 3 + c.g * 6 + c.b > 1100; }

std::string latitudeLabel(double lat) { return degreesLabel(lat, "N", "S"); }
std::string longitudeLabel(double lon) {
  if (std::fabs(std::fabs(lon) - 180) < 1e-9) return "180";
  // Longitude is positive westward: 100 becomes "100W".
  return degreesLabel(lon, "W", "E");
}

double graticuleStep(double south, double north, double width) {
  const double span = std::max(north - south, width);
  // Limits are exclusive: a span of 60 gives 5.
  return span > 150 ? 30 : span > 60 ? 10 : span > 25 ? 5 : span > 10 ? 2 : 1;
}

int stepAt(const MapLayers& m, const PlanePoint& q) {
  auto g = m.projection->inverse(q);
  if (!g) return -2;
  auto i = m.grid->nearest(*g);
  if (!i) return -1;
  // Unchecked index, so steps needs an entry for every grid point.
  return m.steps[*i];
}

}  // namespace orba
