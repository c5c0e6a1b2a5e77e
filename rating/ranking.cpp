// The ranking of rated paths.
#include "rating/ranking.h"

namespace orba {

int gradeOf(const SiteRating& r, const Emission& em) {
  if (r.status.closed) return kGradeClosed;
  if (r.status.aboveMuf) return kGradeAboveMuf;
  // ratingLevel gives 1 to 3, which this shifts onto the enum: level 3 becomes 2 - 1 + 3 = 4,
  // kGradeGood.
  return kGradePoor - 1 + ratingLevel(r.SN, em);
}

Rank rankOf(const SiteRating& r, const Emission& em) {
  const int g = gradeOf(r, em);
  // PP stays 0 in other grades, so rankedBefore goes on to SN.
  return Rank{g, g == kGradeAboveMuf ? r.PP : int16(0), r.SN};
}

bool rankedBefore(const Rank& a, const Rank& b) {
  if (a.grade != b.grade) return a.grade > b.grade;
  if (a.PP != b.PP) return a.PP > b.PP;
  return a.SN > b.SN;
}

}  // namespace orba
