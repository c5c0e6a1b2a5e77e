// The words and marks of results as the writers make them from the numbers of
// the rating and the runners: the band status, the LUF, the E-layer mark and
// the skip text.
#include "report/result_text.h"

#include <gtest/gtest.h>

#include "settings/emissions.h"

namespace orba {
namespace {

TEST(StatusText, BoundariesForCw) {
  const EmissionRow& cw = *bandOpeningsEmission("CW");  // p 10, q 15
  struct Case {
    float FT, MUF, SN;
    int16 PP;
    const char* text;
    bool closed;
  };
  constexpr Case cases[] = {
      {14, 20, -6, 99, "Closed", true},   {14, 20, -5, 99, "Poor", false},    {14, 20, 4.9f, 99, "Poor", false},
      {14, 20, 5, 99, "Fair", false},     {14, 20, 14.9f, 99, "Fair", false}, {14, 20, 15, 99, "Good", false},
      {14, 12, 30, 7, "  7%", false},     {14, 12, 30, 50, " 50%", false},    {14, 12, 30, 0, "  0%", false},
      {14, 12, -6, 7, "Closed", true},                                     // closed wins over the probability
      {13.1f, 10, 30, 7, "Closed", true},                                  // above 1.3 * MUF
      {13, 10, 30, 7, "  7%", false},     {10, 10, 30, 7, "Good", false},  // at the MUF, not above it
  };
  for (auto c : cases) {
    BandStatus s = bandStatus(c.FT, c.MUF, c.SN, c.PP, cw);
    EXPECT_EQ(statusText(s), c.text) << "FT " << c.FT << " MUF " << c.MUF << " SN " << c.SN;
    EXPECT_EQ(s.closed, c.closed);
  }
}

TEST(ChartRowText, LufTextAndEModeMark) {
  struct Luf {
    int16 LUF;
    float MUF;
    const char* text;
  };
  constexpr Luf lufs[] = {
      {0, 10, " "}, {7, 10, "  7"}, {9, 10, "  9"}, {10, 12, " 10"}, {12, 12, " "}, {13, 12, " "}, {11, 11.5f, " 11"},
  };
  for (auto l : lufs) EXPECT_EQ(lufText(l.LUF, l.MUF), l.text) << l.LUF << " " << l.MUF;

  struct Mark {
    int e, c;
    const char* mark;
  };
  constexpr Mark marks[] = {{0, 0, ""}, {1, 1, "E"}, {2, 3, "E"}, {2, 4, "e"}, {3, 6, "e"}, {1, 3, ""}};
  for (auto m : marks) EXPECT_EQ(eModeMark(eLayer(m.e, m.c)), m.mark) << m.e << " of " << m.c;
}

TEST(SkipText, AboveTheMufOrTheDistance) {
  EXPECT_EQ(skipText(14.2f, 10, 0), " f over MUF");
  EXPECT_EQ(skipText(14.2f, 14.2f, 1234), " 1234 km");
  EXPECT_EQ(skipText(7, 14.2f, 0), " 0 km");
}

}  // namespace
}  // namespace orba
