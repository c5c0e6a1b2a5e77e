// Points on the Earth and on a picture, the grid of remote points of a map,
// and the two projections: plate carree over a region, and azimuthal
// equidistant centred on the local site (distance and bearing from the
// centre are true). Degrees, north and west positive, as everywhere in this
// program.
#pragma once

#include <optional>
#include <vector>

namespace orba {

struct GeoPoint {
  double lat = 0;
  double lon = 0;  // west positive, -180..180
};

// A point of a picture in unit coordinates: x from the left edge, y from the
// top edge, both 0..1 across the projection's frame.
struct PlanePoint {
  double x = 0;
  double y = 0;
};

// The part of the world a map covers: latitudes south..north, longitudes
// from west to east going eastward (west positive, so west >= east unless the
// region crosses the date line).
struct Region {
  double south = -90, north = 90, west = 180, east = -180;
  bool wholeWorld() const;
  double width() const;  // degrees of longitude covered, 0..360
  bool contains(const GeoPoint& g) const;
};

// Grid points every step degrees from the north-west corner: rows from north
// to south, columns from west to east. A grid round the whole world leaves out
// the column that would repeat the first.
struct Grid {
  Region region;
  double step = 2;
  int rows = 0, columns = 0;
  std::vector<double> latitudes;   // one per row
  std::vector<double> longitudes;  // one per column, west positive
  std::size_t size() const { return std::size_t(rows) * std::size_t(columns); }
  GeoPoint point(std::size_t index) const;
  // The grid point nearest to g (round the world where the grid goes round),
  // or nothing outside the region.
  std::optional<std::size_t> nearest(const GeoPoint& g) const;
};
Grid makeGrid(const Region& region, double step);

// Longitude brought into -180..180.
double normalLongitude(double lon);

// Great-circle central angle (degrees) and initial bearing (degrees from
// north, clockwise, 0..360) from a to b.
double centralAngle(const GeoPoint& a, const GeoPoint& b);
double initialBearing(const GeoPoint& a, const GeoPoint& b);
// The point at angle degrees of arc from a along bearing degrees.
GeoPoint destination(const GeoPoint& a, double bearing, double angle);

class Projection {
 public:
  virtual ~Projection() = default;
  // Width over height of the projection's frame.
  virtual double aspect() const = 0;
  // Nothing for a point the projection does not show.
  virtual std::optional<PlanePoint> forward(const GeoPoint& g) const = 0;
  virtual std::optional<GeoPoint> inverse(const PlanePoint& q) const = 0;
  // Two neighbouring points of a line are drawn joined unless the line
  // leaves the frame between them (the date line of a plate carree, the rim
  // of an azimuthal map).
  virtual bool joins(const PlanePoint& a, const PlanePoint& b) const = 0;
};

class PlateCarree : public Projection {
 public:
  explicit PlateCarree(const Region& r) : r_(r) {}
  const Region& region() const { return r_; }
  double aspect() const override;
  std::optional<PlanePoint> forward(const GeoPoint& g) const override;
  std::optional<GeoPoint> inverse(const PlanePoint& q) const override;
  bool joins(const PlanePoint& a, const PlanePoint& b) const override;

 private:
  Region r_;
};

// The whole Earth on a disc: the centre in the middle, the antipode on the rim.
class AzimuthalEquidistant : public Projection {
 public:
  explicit AzimuthalEquidistant(const GeoPoint& centre) : c_(centre) {}
  double aspect() const override { return 1; }
  std::optional<PlanePoint> forward(const GeoPoint& g) const override;
  std::optional<GeoPoint> inverse(const PlanePoint& q) const override;
  bool joins(const PlanePoint& a, const PlanePoint& b) const override;
  const GeoPoint& centre() const { return c_; }

 private:
  GeoPoint c_;
};

}  // namespace orba
