// Number formats as shown on every screen.
#include "text/number_format.h"

#include <gtest/gtest.h>

namespace orba {
namespace {

struct FreeCase {
  double value;
  const char* expected;
};
// A blank stands where a minus would, and no zero precedes the point. Seven significant digits are
// kept, which hides the float error of 14.2f. 12345678 needs eight, so it turns to exponent form,
// and 9999999.6 rounds up into it as 1E+07.
constexpr FreeCase kFree[] = {
    {14.2, " 14.2 "},
    {14.2f, " 14.2 "},
    {-3, "-3 "},
    {0.5, " .5 "},
    {-0.25, "-.25 "},
    {0, " 0 "},
    {100, " 100 "},
    {51.5f, " 51.5 "},
    {0.1f, " .1 "},
    {1.0 / 3, " .3333333 "},
    {1234567, " 1234567 "},
    {-32000, "-32000 "},
    {1234.567, " 1234.567 "},
    {0.0005, " .0005 "},
    {12345678, " 1.234568E+07 "},
    {99.99999, " 99.99999 "},
    {2.0 / 3 * 100, " 66.66667 "},
    {9999999.6, " 1E+07 "},
};

TEST(FreeNumberFormat, MatchesTable) {
  for (auto c : kFree) EXPECT_EQ(freeNumber(c.value), c.expected) << c.value;
}

// freeNumberText keeps the sign's blank, as in " 15"; numberText gives ".1" without it.
TEST(FreeNumberFormat, TextFormDropsTheTrailingBlankOnly) {
  EXPECT_EQ(freeNumberText(15), " 15");
  EXPECT_EQ(freeNumberText(-7.5), "-7.5");
  EXPECT_EQ(numberText(0.1f), ".1");
  EXPECT_EQ(numberText(-0.5), "-.5");
}

struct FixedCase {
  double value;
  const char* expected;
};
// 3.25 is exact in binary, so it is a true tie: it rounds away from zero, to 3.3 and -3.3.
constexpr FixedCase kFixed[] = {
    {12.34, "   12.3"}, {5, "    5.0"}, {3.25, "    3.3"}, {-3.25, "   -3.3"}, {0.04, "    0.0"}, {49.96, "   50.0"},
};

TEST(Fixed41Format, ThreeBlanksAndOneDecimalInFourColumns) {
  for (auto c : kFixed) EXPECT_EQ(fixed41(c.value), c.expected) << c.value;
}

}  // namespace
}  // namespace orba
