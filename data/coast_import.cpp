// Turns the country outlines of the Digital Chart of the World, as Debian's
// gmt-dcw package ships them (dcw-gmt.nc), into the compact outline file the
// maps read (data/coastline.txt):
//   coast_import /usr/share/gmt-dcw/dcw-gmt.nc > data/coastline.txt
// Each country is a pair of ushort arrays CC_lon and CC_lat with attributes
// min and scale (degrees = min + value / scale); a lon of 65535 (the fill
// value) starts each polygon. Polygons are thinned with the Douglas-Peucker
// rule to 0.05 degrees, the smallest islands left out, and written one a line
// in hundredths of a degree, west positive, the first point whole and each
// next one as its difference from the one before.
#include <netcdf.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double kTolerance = 0.05;  // degrees
constexpr double kSmallest = 0.02;   // square degrees of the ring's bounding box

struct Point {
  double lat, lon;  // lon east positive, as the source keeps it
};

double attribute(int nc, int var, const char* name) {
  double v = 0;
  if (nc_get_att_double(nc, var, name, &v) != NC_NOERR) {
    std::fprintf(stderr, "coast_import: attribute %s missing\n", name);
    std::exit(1);
  }
  return v;
}

double lineDistance(const Point& p, const Point& a, const Point& b) {
  const double dx = b.lon - a.lon, dy = b.lat - a.lat;
  const double len = dx * dx + dy * dy;
  double t = len > 0 ? ((p.lon - a.lon) * dx + (p.lat - a.lat) * dy) / len : 0;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  return std::hypot(p.lon - a.lon - t * dx, p.lat - a.lat - t * dy);
}

void thin(const std::vector<Point>& in, std::size_t first, std::size_t last, std::vector<bool>& keep) {
  if (last <= first + 1) return;
  double worst = 0;
  std::size_t at = first;
  for (std::size_t k = first + 1; k < last; ++k) {
    const double d = lineDistance(in[k], in[first], in[last]);
    if (d > worst) worst = d, at = k;
  }
  if (worst <= kTolerance) return;
  keep[at] = true;
  thin(in, first, at, keep);
  thin(in, at, last, keep);
}

void writeRing(const std::string& code, const std::vector<Point>& ring) {
  if (ring.size() < 4) return;
  double s = 90, n = -90, w = 1e9, e = -1e9;
  for (const Point& p : ring)
    s = std::min(s, p.lat), n = std::max(n, p.lat), w = std::min(w, p.lon), e = std::max(e, p.lon);
  if ((n - s) * (e - w) < kSmallest) return;
  std::vector<bool> keep(ring.size(), false);
  keep.front() = keep.back() = true;
  // A closed ring is split at its far point so that both halves thin well.
  std::size_t far = 0;
  double d = 0;
  for (std::size_t k = 0; k < ring.size(); ++k) {
    const double dk = std::hypot(ring[k].lat - ring[0].lat, ring[k].lon - ring[0].lon);
    if (dk > d) d = dk, far = k;
  }
  keep[far] = true;
  thin(ring, 0, far, keep);
  thin(ring, far, ring.size() - 1, keep);
  std::string line = code;
  long plat = 0, plon = 0;
  bool first = true;
  std::size_t count = 0;
  for (std::size_t k = 0; k < ring.size(); ++k) {
    if (!keep[k]) continue;
    const long lat = std::lround(ring[k].lat * 100), lon = std::lround(-ring[k].lon * 100);
    if (!first && lat == plat && lon == plon) continue;
    line += first ? " " + std::to_string(lat) + "," + std::to_string(lon)
                  : " " + std::to_string(lat - plat) + "," + std::to_string(lon - plon);
    plat = lat, plon = lon, first = false, ++count;
  }
  if (count >= 4) std::printf("%s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: coast_import dcw-gmt.nc > coastline.txt\n");
    return 2;
  }
  int nc;
  if (nc_open(argv[1], NC_NOWRITE, &nc) != NC_NOERR) {
    std::fprintf(stderr, "coast_import: %s cannot be opened as netCDF\n", argv[1]);
    return 1;
  }
  char version[64] = "";
  std::size_t len = 0;
  if (nc_inq_attlen(nc, NC_GLOBAL, "version", &len) == NC_NOERR && len < sizeof version)
    nc_get_att_text(nc, NC_GLOBAL, "version", version);
  std::printf("# Country outlines of the Digital Chart of the World as DCW-GMT %s holds them\n", version);
  std::printf("# (Debian package gmt-dcw, LGPL-3+, copyright the GMT Team; see coastline.LICENSE).\n");
  std::printf("# Made by: coast_import /usr/share/gmt-dcw/dcw-gmt.nc > data/coastline.txt\n");
  std::printf("# One polygon a line: country code, then lat,lon in hundredths of a degree (west positive),\n");
  std::printf("# the first point whole, each next one as its difference from the one before.\n");
  int nvars = 0;
  nc_inq_nvars(nc, &nvars);
  for (int v = 0; v < nvars; ++v) {
    char name[NC_MAX_NAME + 1];
    nc_inq_varname(nc, v, name);
    const std::string n = name;
    // Countries only (two letters); states and named regions are left out.
    if (n.size() != 6 || n.substr(2) != "_lon") continue;
    const std::string code = n.substr(0, 2);
    int latVar;
    if (nc_inq_varid(nc, (code + "_lat").c_str(), &latVar) != NC_NOERR) continue;
    int dim;
    nc_inq_vardimid(nc, v, &dim);
    std::size_t count;
    nc_inq_dimlen(nc, dim, &count);
    std::vector<unsigned short> lon(count), lat(count);
    if (nc_get_var_ushort(nc, v, lon.data()) != NC_NOERR || nc_get_var_ushort(nc, latVar, lat.data()) != NC_NOERR) {
      std::fprintf(stderr, "coast_import: %s cannot be read\n", code.c_str());
      return 1;
    }
    const double lonMin = attribute(nc, v, "min"), lonScale = attribute(nc, v, "scale");
    const double latMin = attribute(nc, latVar, "min"), latScale = attribute(nc, latVar, "scale");
    std::vector<Point> ring;
    for (std::size_t k = 0; k < count; ++k) {
      if (lon[k] == 65535) {
        writeRing(code, ring);
        ring.clear();
        continue;
      }
      ring.push_back({latMin + lat[k] / latScale, lonMin + lon[k] / lonScale});
    }
    writeRing(code, ring);
  }
  nc_close(nc);
  return 0;
}
