// Reading the outline file and filling the land mask row by row.
#include "maps/coastline.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>

namespace orba {

// Parses the built-in outline text into rings of points and turns rings into a grid of land cells.
// builtInCoastline parses once, on its first call, and hands out that one object. LandMask copies
// each ring, makes its longitudes continuous, collects where its edges cross the middle of each
// row and fills between pairs of crossings. After construction, land only looks up a cell.
extern const char* const kCoastlineText;  // coastline_data.cpp, made by the build from data/coastline.txt

namespace {
bool readPair(std::string_view s, long& a, long& b) {
  const auto comma = s.find(',');
  if (comma == std::string_view::npos) return false;
  auto r1 = std::from_chars(s.data(), s.data() + comma, a);
  auto r2 = std::from_chars(s.data() + comma + 1, s.data() + s.size(), b);
  // Each number must fill its part completely, so "12,3x" and "12," both fail.
  return r1.ec == std::errc() && r1.ptr == s.data() + comma && r2.ec == std::errc() && r2.ptr == s.data() + s.size();
}
}  // namespace

Coastline readCoastline(std::string_view text) {
  Coastline c;
  while (!text.empty()) {
    const auto end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.empty() || line[0] == '#') continue;
    std::vector<GeoPoint> ring;
    long lat = 0, lon = 0;
    bool ok = true, first = true;
    std::size_t at = line.find(' ');
    while (ok && at != std::string_view::npos) {
      const std::size_t next = line.find(' ', at + 1);
      long a = 0, b = 0;
      ok = readPair(line.substr(at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1), a, b);
      // The first pair is absolute and the later ones are steps, in hundredths of a degree:
      // 5000,100 then 10,-20 gives 50.00, 1.00 and 50.10, 0.80.
      if (first)
        lat = a, lon = b;
      else
        lat += a, lon += b;
      first = false;
      ok = ok && std::labs(lat) <= 9000 && std::labs(lon) <= 54000;
      ring.push_back({double(lat) / 100, double(lon) / 100});
      at = next;
    }
    // One bad pair drops the whole ring, as the steps after it would start from a wrong point.
    if (ok && ring.size() >= 3) c.rings.push_back(std::move(ring));
  }
  return c;
}

namespace {
std::atomic<bool> coastlineRead{false};
}

const Coastline& builtInCoastline() {
  static const Coastline c = [] {
    coastlineRead = true;
    return readCoastline(kCoastlineText);
  }();
  return c;
}

bool builtInCoastlineRead() { return coastlineRead; }

LandMask::LandMask(const Coastline& coast, double stepDegrees)
    : step_(stepDegrees), rows_(int(std::ceil(180 / stepDegrees))), columns_(int(std::ceil(360 / stepDegrees))) {
  cells_.assign(std::size_t(rows_) * std::size_t(columns_), 0);
  std::vector<std::vector<double>> crossings(static_cast<std::size_t>(rows_));
  for (const auto& source : coast.rings) {
    // Cleared for each ring, so crossings of two rings are never paired.
    for (auto& c : crossings) c.clear();
    // Longitudes made continuous; a ring that goes once round the pole
    // (Antarctica) is closed over that pole so that it has an inside.
    std::vector<GeoPoint> ring(source);
    // A step from 179 to -179 becomes 179 to 181, so the edge is 2 degrees long and not 358.
    for (std::size_t k = 1; k < ring.size(); ++k) {
      while (ring[k].lon - ring[k - 1].lon > 180) ring[k].lon -= 360;
      while (ring[k].lon - ring[k - 1].lon < -180) ring[k].lon += 360;
    }
    const double turn = ring.back().lon - ring.front().lon;
    if (std::fabs(turn) > 180) {
      const double pole = ring.front().lat < 0 ? -90 : 90;
      ring.push_back({pole, ring.back().lon});
      ring.push_back({pole, ring.front().lon});
    }
    // Eastward x from 180 W, running on past the date line as the ring does.
    for (std::size_t k = 0; k < ring.size(); ++k) {
      const GeoPoint& a = ring[k];
      const GeoPoint& b = ring[(k + 1) % ring.size()];
      const double y0 = (90 - a.lat) / step_, y1 = (90 - b.lat) / step_;
      const double x0 = (180 - a.lon) / step_, x1 = (180 - b.lon) / step_;
      // Cell centres j + 0.5 between y0 (inclusive) and y1 (exclusive).
      const double lo = std::min(y0, y1), hi = std::max(y0, y1);
      // The half-open range counts a corner shared by two edges once, and an edge along a row
      // yields no rows, so y1 - y0 is never 0 below. From 2.5 to 4.5 it gives rows 2 and 3.
      for (int j = std::max(0, int(std::ceil(lo - 0.5))); j < rows_ && j + 0.5 < hi; ++j) {
        const double y = j + 0.5;
        crossings[std::size_t(j)].push_back(x0 + (x1 - x0) * (y - y0) / (y1 - y0));
      }
    }
    for (int j = 0; j < rows_; ++j) {
      auto& xs = crossings[std::size_t(j)];
      std::sort(xs.begin(), xs.end());
      for (std::size_t m = 0; m + 1 < xs.size(); m += 2) {
        for (long i = long(std::ceil(xs[m] - 0.5)); double(i) + 0.5 < xs[m + 1]; ++i) {
          // The remainder of a negative i can be negative, hence the added columns: with 360 of
          // them, -1 becomes 359 and 361 becomes 1.
          const long col = ((i % columns_) + columns_) % columns_;
          cells_[std::size_t(j) * std::size_t(columns_) + std::size_t(col)] = 1;
        }
      }
    }
  }
}

bool LandMask::land(const GeoPoint& g) const {
  // Latitude -90 can fall just behind the last row and is clamped into it.
  const int j = std::clamp(int((90 - g.lat) / step_), 0, rows_ - 1);
  double x = std::fmod(180 - g.lon, 360.0);
  if (x < 0) x += 360;
  const int i = std::clamp(int(x / step_), 0, columns_ - 1);
  return cells_[std::size_t(j) * std::size_t(columns_) + std::size_t(i)] != 0;
}

}  // namespace orba
