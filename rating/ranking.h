// One ranking of rated paths, best first: the dx list ranks an entity's bands
// and hours by it, and the map's best band the bands of a point. The grade is
// also the class the status map paints.
#pragma once

#include "rating/band_rating.h"

namespace orba {

// The grades of a rated path, worst first: above the MUF the path is open
// only on the days its probability says, so it ranks below Poor.
enum Grade : int { kGradeClosed = 0, kGradeAboveMuf = 1, kGradePoor = 2, kGradeFair = 3, kGradeGood = 4 };

int gradeOf(const BandStatus& s);

// What a rated path ranks by: the grade, above the MUF the probability
// shown, then the SNR.
struct Rank {
  int grade = -1;  // below every grade: nothing rated yet
  int16 PP = 0;    // the probability, above the MUF only (else 0)
  float SN = 0;
};

Rank rankOf(const SiteRating& r);

// Whether a ranks before b: Good, Fair, Poor, above the MUF by the
// probability, Closed; ties by the SNR. An equal rank is not before.
bool rankedBefore(const Rank& a, const Rank& b);

}  // namespace orba
