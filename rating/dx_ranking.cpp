// The dx list's ranking of places and rows.
#include "rating/dx_ranking.h"

#include <algorithm>

namespace orba {

int pointGrade(const DxPoint& pt, const Emission& em) { return pt.rated ? gradeOf(pt.r, em) : -1; }

Ranked rank(const RatedGrid& g, std::size_t i, const Emission& em) {
  Ranked r;
  r.entity = i;
  bool first = true;
  for (std::size_t h = 0; h < g.hours; ++h)
    for (std::size_t b = 0; b < g.bands; ++b) {
      const DxPoint& pt = g.at(i, h, b);
      if (!pt.rated) continue;
      // Distance and beam come from the first rated point alone, whatever hour and band win below.
      // With no rated point both stay 0 and bestGrade stays -1.
      if (first) {
        r.DIST = pt.r.DIST;
        r.LAZ = pt.r.LAZ;
        first = false;
      }
      const Rank k = rankOf(pt.r, em);
      // The starting grade of -1 loses even to a Closed point at 0, so the first rated point is
      // taken.
      if (rankedBefore(k, {r.bestGrade, r.bestPP, r.bestSN})) {
        r.bestGrade = k.grade;
        r.bestPP = k.PP;
        r.bestSN = k.SN;
        r.bestHour = h;
        r.bestBand = b;
      }
    }
  return r;
}

std::vector<Ranked> rankRows(const RatedGrid& g, std::size_t rows,
                             const std::function<const std::vector<std::size_t>&(std::size_t)>& placesOf,
                             const Emission& em, const std::function<bool(const Ranked&)>& keep) {
  std::vector<Ranked> ranked;
  for (std::size_t k = 0; k < rows; ++k) {
    Ranked r;
    bool first = true;
    for (std::size_t i : placesOf(k)) {
      const Ranked at = rank(g, i, em);
      // An unrated place ties with the blank r and would not rank before it; first takes it
      // anyway, so that entity names a place of this row, not 0.
      if (first || rankedBefore({at.bestGrade, at.bestPP, at.bestSN}, {r.bestGrade, r.bestPP, r.bestSN})) r = at;
      first = false;
    }
    // Set after the loop, since r = at overwrites the whole record and rank leaves row at 0.
    r.row = k;
    if (keep(r)) ranked.push_back(r);
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    return rankedBefore({a.bestGrade, a.bestPP, a.bestSN}, {b.bestGrade, b.bestPP, b.bestSN});
  });
  return ranked;
}

}  // namespace orba
