// The ranking of the dx list: each place of a scan of hours and bands at its
// best hour and band, and each row of the list at its best place, best first.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "rating/band_rating.h"
#include "rating/ranking.h"

namespace orba {

// A point of the scan; not rated: the band carries no such emission.
struct DxPoint {
  bool rated = false;
  SiteRating r;
};

// How good a point is, for the ranking: not rated -1, else its grade (Closed
// 0, above the MUF 1, Poor 2, Fair 3, Good 4).
int pointGrade(const DxPoint& pt, const Emission& em);

// The points of a scan as it holds them: [place][hour][band].
struct RatedGrid {
  const std::vector<DxPoint>& points;
  std::size_t hours = 0, bands = 0;

  const DxPoint& at(std::size_t place, std::size_t hour, std::size_t band) const {
    return points[(place * hours + hour) * bands + band];
  }
};

struct Ranked {
  std::size_t row = 0;     // the row of the list
  std::size_t entity = 0;  // the place of the scan it is rated at
  int bestGrade = -1;
  int16 bestPP = 0;  // the probability, which ranks points open above the MUF before their SN
  float bestSN = 0;
  std::size_t bestHour = 0, bestBand = 0;
  float DIST = 0;
  int16 LAZ = 0;
};

// Place i of the grid at its best hour and band (the first of equal ranks),
// with the distance and beam of its path.
Ranked rank(const RatedGrid& g, std::size_t i, const Emission& em);

// Each of rows rows at its best place (placesOf(row): an entity with call
// areas at its best area), those keep lets through, best first; equal ranks
// keep the order of the rows.
std::vector<Ranked> rankRows(const RatedGrid& g, std::size_t rows,
                             const std::function<const std::vector<std::size_t>&(std::size_t)>& placesOf,
                             const Emission& em, const std::function<bool(const Ranked&)>& keep);

}  // namespace orba
