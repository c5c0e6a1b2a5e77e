// Grid and projections. Formulas take east-positive radians inside; every
// value in and out is in the program's degrees, west positive.
#include "maps/geo.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orba {

namespace {
constexpr double kRadiansPerDegree = std::numbers::pi / 180;
}  // namespace

double normalLongitude(double lon) {
  lon = std::fmod(lon, 360.0);
  if (lon > 180) lon -= 360;
  if (lon < -180) lon += 360;
  return lon;
}

bool Region::wholeWorld() const { return width() >= 360 && south <= -90 && north >= 90; }

double Region::width() const {
  if (west - east >= 360) return 360;
  double w = west - east;
  if (w < 0) w += 360;
  return w;
}

bool Region::contains(const GeoPoint& g) const {
  if (g.lat < south - 1e-9 || g.lat > north + 1e-9) return false;
  if (width() >= 360) return true;
  double d = west - g.lon;  // eastward distance from the west edge
  d = std::fmod(d + 720.0, 360.0);
  return d <= width() + 1e-9 || d >= 360 - 1e-9;
}

Grid makeGrid(const Region& region, double step) {
  Grid g;
  g.region = region;
  g.step = step;
  const double w = region.width();
  const bool round = w >= 360;
  g.columns = int(std::floor(w / step + 1e-9)) + (round ? 0 : 1);
  g.rows = int(std::floor((region.north - region.south) / step + 1e-9)) + 1;
  for (int j = 0; j < g.rows; ++j) g.latitudes.push_back(region.north - j * step);
  for (int k = 0; k < g.columns; ++k) g.longitudes.push_back(normalLongitude(region.west - k * step));
  return g;
}

GeoPoint Grid::point(std::size_t index) const {
  return {latitudes[index / std::size_t(columns)], longitudes[index % std::size_t(columns)]};
}

std::optional<std::size_t> Grid::nearest(const GeoPoint& g) const {
  if (!region.contains(g)) return std::nullopt;
  int j = int(std::lround((region.north - g.lat) / step));
  j = std::clamp(j, 0, rows - 1);
  double d = std::fmod(region.west - g.lon + 720.0, 360.0);  // eastward from the west edge
  int k = int(std::lround(d / step));
  if (region.width() >= 360)
    k %= columns;
  else if (k >= columns)
    k = d > 180 + region.width() / 2 ? 0 : columns - 1;
  return std::size_t(j) * std::size_t(columns) + std::size_t(k);
}

double centralAngle(const GeoPoint& a, const GeoPoint& b) {
  const double p1 = a.lat * kRadiansPerDegree, p2 = b.lat * kRadiansPerDegree,
               dl = (a.lon - b.lon) * kRadiansPerDegree;  // east positive difference
  const double s = std::sin((p2 - p1) / 2), t = std::sin(dl / 2);
  const double h = s * s + std::cos(p1) * std::cos(p2) * t * t;
  return 2 * std::asin(std::min(1.0, std::sqrt(h))) / kRadiansPerDegree;
}

double initialBearing(const GeoPoint& a, const GeoPoint& b) {
  const double p1 = a.lat * kRadiansPerDegree, p2 = b.lat * kRadiansPerDegree, dl = (a.lon - b.lon) * kRadiansPerDegree;
  const double y = std::sin(dl) * std::cos(p2);
  const double x = std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl);
  double t = std::atan2(y, x) / kRadiansPerDegree;
  return t < 0 ? t + 360 : t;
}

GeoPoint destination(const GeoPoint& a, double bearing, double angle) {
  const double p1 = a.lat * kRadiansPerDegree, l1 = -a.lon * kRadiansPerDegree, t = bearing * kRadiansPerDegree,
               r = angle * kRadiansPerDegree;
  const double sp = std::sin(p1) * std::cos(r) + std::cos(p1) * std::sin(r) * std::cos(t);
  const double p2 = std::asin(std::clamp(sp, -1.0, 1.0));
  const double l2 = l1 + std::atan2(std::sin(t) * std::sin(r) * std::cos(p1), std::cos(r) - std::sin(p1) * sp);
  return {p2 / kRadiansPerDegree, normalLongitude(-l2 / kRadiansPerDegree)};
}

double PlateCarree::aspect() const { return r_.width() / std::max(1e-9, r_.north - r_.south); }

std::optional<PlanePoint> PlateCarree::forward(const GeoPoint& g) const {
  if (!r_.contains(g)) return std::nullopt;
  double d = std::fmod(r_.west - g.lon + 720.0, 360.0);
  if (r_.width() >= 360) {
    if (d >= 360 - 1e-9) d = 0;
  } else if (d > r_.width() + 1e-9) {
    d = 0;  // the west edge itself, reached from the other side
  }
  return PlanePoint{d / r_.width(), (r_.north - g.lat) / (r_.north - r_.south)};
}

std::optional<GeoPoint> PlateCarree::inverse(const PlanePoint& q) const {
  if (q.x < 0 || q.x > 1 || q.y < 0 || q.y > 1) return std::nullopt;
  return GeoPoint{r_.north - q.y * (r_.north - r_.south), normalLongitude(r_.west - q.x * r_.width())};
}

// A pole is a whole edge of the frame: a line that runs along it is the
// projection's, not the Earth's.
bool PlateCarree::joins(const PlanePoint& a, const PlanePoint& b) const {
  const double pole = 0.3 / std::max(1e-9, r_.north - r_.south);  // 0.3 degrees
  if ((a.y < pole && b.y < pole) || (a.y > 1 - pole && b.y > 1 - pole)) return false;
  return std::fabs(a.x - b.x) < 0.5;
}

std::optional<PlanePoint> AzimuthalEquidistant::forward(const GeoPoint& g) const {
  const double rho = centralAngle(c_, g) / 180;  // 0 at the centre, 1 at the antipode
  const double t = initialBearing(c_, g) * kRadiansPerDegree;
  return PlanePoint{0.5 + 0.5 * rho * std::sin(t), 0.5 - 0.5 * rho * std::cos(t)};
}

std::optional<GeoPoint> AzimuthalEquidistant::inverse(const PlanePoint& q) const {
  const double dx = (q.x - 0.5) * 2, dy = (0.5 - q.y) * 2;
  const double rho = std::hypot(dx, dy);
  if (rho > 1) return std::nullopt;
  double t = std::atan2(dx, dy) / kRadiansPerDegree;
  if (t < 0) t += 360;
  return destination(c_, t, rho * 180);
}

// Near the antipode neighbouring points of a line can fall on opposite
// sides of the disc; a jump of more than a tenth of the frame is that.
bool AzimuthalEquidistant::joins(const PlanePoint& a, const PlanePoint& b) const {
  return std::hypot(a.x - b.x, a.y - b.y) < 0.1;
}

}  // namespace orba
