// The one ranking of rated paths: the grade of each status, and the order
// the dx list and the map's best band both rank by.
#include "rating/ranking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace orba {
namespace {

// A path rated at FT 14 MHz below or above its MUF, through bandStatus.
SiteRating rated(float MUF, float SN, int16 PP, const EmissionRow& em) {
  SiteRating r;
  r.status = bandStatus(14, MUF, SN, PP, em);
  r.SN = SN;
  r.MUF = MUF;
  return r;
}

TEST(Ranking, GradesPutAboveTheMufBelowPoor) {
  const EmissionRow& ss = *emissionOfCode("SS");  // Good 30 dB, Fair 20, Poor 10
  struct Case {
    float MUF, SN;
    int grade;
  };
  constexpr Case cases[] = {
      {20, 30, kGradeGood},     {20, 20, kGradeFair},     {20, 10, kGradePoor},
      {20, 9.9f, kGradeClosed}, {12, 45, kGradeAboveMuf}, {10, 45, kGradeClosed},  // FT beyond 1.3 MUF
  };
  for (const Case& c : cases) EXPECT_EQ(gradeOf(rated(c.MUF, c.SN, 40, ss).status), c.grade) << c.MUF << " " << c.SN;
}

// Good, Fair, Poor, above the MUF by the probability (a strong SNR does not
// lift a 2 % path over a 50 % one), Closed; equal grades by the SNR.
TEST(Ranking, BestFirstAsTheDxListRanks) {
  const EmissionRow& ss = *emissionOfCode("SS");
  const std::vector<SiteRating> best = {
      rated(20, 45, 99, ss), rated(20, 31, 99, ss), rated(20, 25, 99, ss), rated(20, 12, 99, ss),
      rated(12, 20, 50, ss), rated(12, 47, 2, ss),  rated(12, 30, 2, ss),  rated(10, 60, 99, ss),
  };
  std::vector<SiteRating> shuffled = {best[5], best[7], best[1], best[4], best[0], best[6], best[3], best[2]};
  std::stable_sort(shuffled.begin(), shuffled.end(),
                   [&](const SiteRating& a, const SiteRating& b) { return rankedBefore(rankOf(a), rankOf(b)); });
  for (std::size_t k = 0; k < best.size(); ++k) {
    EXPECT_EQ(shuffled[k].SN, best[k].SN) << k;
    EXPECT_EQ(shuffled[k].status.PP, best[k].status.PP) << k;
  }
  // Below the MUF the probability ranks nothing: the SNR does.
  EXPECT_TRUE(rankedBefore(rankOf(rated(20, 35, 10, ss)), rankOf(rated(20, 31, 99, ss))));
  // An equal rank is not before, and anything rated is before nothing rated.
  EXPECT_FALSE(rankedBefore(rankOf(best[2]), rankOf(best[2])));
  EXPECT_TRUE(rankedBefore(rankOf(best[7]), Rank{}));
}

}  // namespace
}  // namespace orba
