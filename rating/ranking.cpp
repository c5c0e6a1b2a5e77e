// The ranking of rated paths.
#include "rating/ranking.h"

namespace orba {

int gradeOf(const BandStatus& s) {
  if (s.closed) return kGradeClosed;
  if (s.aboveMuf) return kGradeAboveMuf;
  // Levels 1 to 3 become grades 2 to 4: Fair, level 2, gives 2 - 1 + 2 = 3.
  return kGradePoor - 1 + s.level;
}

Rank rankOf(const SiteRating& r) {
  const int g = gradeOf(r.status);
  // rankedBefore compares PP ahead of SN, so a probability kept here would outweigh the SNR.
  return Rank{g, g == kGradeAboveMuf ? r.status.PP : int16(0), r.SN};
}

bool rankedBefore(const Rank& a, const Rank& b) {
  if (a.grade != b.grade) return a.grade > b.grade;
  if (a.PP != b.PP) return a.PP > b.PP;
  return a.SN > b.SN;
}

}  // namespace orba
