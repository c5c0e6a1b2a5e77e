// The two rating rules: the chart point's and the single-calculation pass's.
#include "rating/symbol.h"

#include <gtest/gtest.h>

namespace orba {
namespace {

struct RatingCase {
  const char* PMODE;
  int16 PVAR;
  float SS, SN;
  int16 SR;
  char ch;
};
constexpr RatingCase kRatings[] = {
    {"S", 0, -73, 0, 9, '9'},   {"S", 0, -67, 0, 10, '+'}, {"S", 0, -133, 0, -1, '.'},
    {"S", 0, -140, 0, -2, ' '}, {"N", 0, 0, 2.9f, 0, '0'}, {"N", 0, 0, -3, 0, '0'},
    {"N", 0, 0, -9, -2, ' '},   {"N", 100, 0, 25, 2, '2'}, {"N", 100, 0, 95, 10, '+'},
};

TEST(ChartSymbol, CharacterFromSignalOrSnr) {
  for (auto c : kRatings) {
    Params p;
    p.PMODE = c.PMODE;
    p.PVAR = c.PVAR;
    Work w;
    w.SS = c.SS;
    w.SN = c.SN;
    w.SS1 = 0;
    w.SS2 = kNotEvaluated;
    const PointSymbol s = chartSymbol(w, p);
    EXPECT_EQ(s.SR, c.SR) << c.PMODE << " " << c.SS << " " << c.SN;
    EXPECT_EQ(s.DX, c.ch) << c.PMODE << " " << c.SS << " " << c.SN;
  }
}

TEST(ChartSymbol, MultipathWithinTenDecibels) {
  Params p;
  p.PMODE = "N";
  p.PVAR = 0;
  Work w;
  w.SN = 20;
  w.SS1 = -90;
  w.SS2 = -99.9f;
  EXPECT_EQ(chartSymbol(w, p).DX, kMultipathMark + '3');
  EXPECT_GT(chartSymbol(w, p).DX, kMultipathShown);
  w.SS2 = -100;
  EXPECT_EQ(chartSymbol(w, p).DX, '3');
  w.SN = -30;  // a marked blank shows no mark
  w.SS2 = -90;
  EXPECT_EQ(chartSymbol(w, p).DX, kMultipathMark + ' ');
  EXPECT_LE(chartSymbol(w, p).DX, kMultipathShown);
}

// The two rules agree on PVAR 0 and 100 and part for the trace variants 1
// and 2: the chart rates them in 10 dB units, the pass in 6 dB.
TEST(RatingRules, DifferOnlyForTheTraceVariants) {
  for (int16 PVAR : {int16(0), int16(1), int16(2), int16(100)}) {
    Params p;
    p.PMODE = "N";
    p.PVAR = PVAR;
    Work w;
    w.SN = 27;
    w.SS1 = 0;
    w.SS2 = kNotEvaluated;
    const PointSymbol chart = chartSymbol(w, p), pass = passSymbol(w.SN, PVAR);
    const bool traceVariant = PVAR == 1 || PVAR == 2;
    EXPECT_EQ(chart.SR, PVAR == 0 ? 4 : 3) << PVAR;
    EXPECT_EQ(pass.SR, PVAR < 51 ? 4 : 3) << PVAR;
    EXPECT_EQ(chart.SR != pass.SR, traceVariant) << PVAR;
  }
}

TEST(RatingCharacter, DigitsDotPlusAndBlank) {
  EXPECT_EQ(ratingCharacter(-5), ' ');
  EXPECT_EQ(ratingCharacter(-2), ' ');
  EXPECT_EQ(ratingCharacter(-1), '.');
  for (int16 SR = 0; SR <= 9; ++SR) EXPECT_EQ(ratingCharacter(SR), '0' + SR) << SR;
  EXPECT_EQ(ratingCharacter(10), '+');
  EXPECT_EQ(ratingCharacter(400), '+');
}

}  // namespace
}  // namespace orba
