// The amateur band table: names and numbers find their band, and every
// usual frequency lies inside its band.
#include "settings/amateur_bands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "settings/emissions.h"

namespace orba {
namespace {

// A lookup matches a band's name in either case or its number, not a frequency inside the band: 14
// finds 20m, while 14.2 finds nothing. An empty text and a lone m must give null too.
TEST(AmateurBands, NamesAndNumbersFindTheirBand) {
  struct Case {
    const char* text;
    const char* band;  // null: no band
  } cases[] = {
      {"20m", "20m"},   {"20M", "20m"}, {"20", "20m"},     {"14", "20m"},  {"10.1", "30m"},
      {"3.5", "80m"},   {"5.3", "60m"}, {"6m", "6m"},      {"50", "6m"},   {"24.9", "12m"},
      {"11m", nullptr}, {"", nullptr},  {"14.2", nullptr}, {"m", nullptr}, {"160m", nullptr},
  };
  for (const Case& c : cases) {
    const AmateurBand* b = findBand(c.text);
    if (c.band == nullptr)
      EXPECT_EQ(b, nullptr) << c.text;
    else if (b == nullptr)
      ADD_FAILURE() << c.text;
    else
      EXPECT_STREQ(b->name, c.band) << c.text;
  }
}

TEST(AmateurBands, EveryUsualFrequencyLiesInsideItsBandAndTheBandsAscend) {
  float previous = 0;
  ASSERT_EQ(amateurBands().size(), 10u);
  for (const AmateurBand& b : amateurBands()) {
    EXPECT_GT(b.low, previous) << b.name;
    EXPECT_LE(b.low, b.nominal + 0.1f) << b.name;
    previous = b.high;
    for (const EmissionRow& row : emissionTable()) {
      const char* e = row.code;
      const float f = usualFrequency(row, b);
      if (f == 0) continue;
      EXPECT_GE(f, b.low) << b.name << " " << e;
      EXPECT_LE(f, b.high) << b.name << " " << e;
      // A typed frequency keeps three decimals; the table needs no more.
      EXPECT_FLOAT_EQ(f * 1000, std::round(f * 1000)) << b.name << " " << e;
    }
    EXPECT_GT(usualFrequency(*emissionOfCode("CW"), b), 0) << b.name;  // every band carries CW
  }
}

TEST(AmateurBands, UsualFrequenciesAndTheGapsOfTheBandPlans) {
  const AmateurBand& twenty = *findBand("20m");
  auto usual = [](const char* code, const AmateurBand& b) { return usualFrequency(*emissionOfCode(code), b); };
  EXPECT_FLOAT_EQ(usual("CW", twenty), 14.030f);
  EXPECT_FLOAT_EQ(usual("SS", twenty), 14.250f);
  EXPECT_FLOAT_EQ(usual("FT8", twenty), 14.074f);
  EXPECT_EQ(usual("SS", *findBand("30m")), 0);  // no telephony on 30 m
  EXPECT_EQ(usual("FM", twenty), 0);
  EXPECT_GT(usual("FM", *findBand("10m")), 29);
}

}  // namespace
}  // namespace orba
