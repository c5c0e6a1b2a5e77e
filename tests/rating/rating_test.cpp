// The emissions of the new commands and the status rule applied to them.
#include <gtest/gtest.h>

#include "rating/band_rating.h"

namespace orba {
namespace {

TEST(Emissions, CodesOfTheNewCommandsIncludeTheDigitalModes) {
  struct Case {
    const char* code;
    int16 RBW;
    double p, q;
  };
  constexpr Case cases[] = {
      {"CW", 250, 10, 15},   {"rt", 500, 5, 24},      {"TO", 500, 5, 15},
      {"SS", 2500, 10, 30},  {"AM", 6000, 10, 33},    {"FM", 15000, 5, 20},
      {"FT8", 2500, 5, -21}, {"ft4", 2500, 5, -17.5}, {"WSPR", 2500, 5, -28},
  };
  for (auto c : cases) {
    Emission em = emissionByCode(c.code);
    EXPECT_TRUE(em.known) << c.code;
    EXPECT_EQ(em.RBW, c.RBW) << c.code;
    EXPECT_EQ(em.p, c.p) << c.code;
    EXPECT_EQ(em.q, c.q) << c.code;
  }
  for (const char* other : {"", "FT", "FT8 ", "PSK31", "  (SSB)"}) EXPECT_FALSE(emissionByCode(other).known) << other;
}

// The band-openings presentation reads two letters of the display form; no
// display form of a digital mode reaches it, not even one that starts like FT.
TEST(Emissions, DigitalModesAreNoBandOpeningsEmission) {
  for (const char* form : {"  (FT8)", "  (FT4)", "  (WSPR)", "  (FT)", "  (WS)"})
    EXPECT_FALSE(emissionSettings(form, 2800).known) << form;
}

// The fractional threshold of FT4 holds to the tenth: -17.5 is Good, just
// under it Fair; Closed below the threshold less two steps (-27.5).
TEST(Emissions, DigitalStatusFollowsTheBandOpeningsRule) {
  struct Case {
    const char* code;
    float SN;
    const char* text;
  };
  constexpr Case cases[] = {
      {"FT4", -17.5f, "Good"},    {"FT4", -17.6f, "Fair"},   {"FT4", -22.5f, "Fair"}, {"FT4", -22.6f, "Poor"},
      {"FT4", -27.5f, "Poor"},    {"FT4", -27.6f, "Closed"}, {"FT8", -21, "Good"},    {"FT8", -26, "Fair"},
      {"FT8", -31, "Poor"},       {"FT8", -31.1f, "Closed"}, {"WSPR", -28, "Good"},   {"WSPR", -38, "Poor"},
      {"WSPR", -38.1f, "Closed"},
  };
  for (auto c : cases) {
    BandStatus s = bandStatus(14, 20, c.SN, 99, emissionByCode(c.code));
    EXPECT_EQ(s.text, c.text) << c.code << " " << c.SN;
    EXPECT_EQ(s.closed, std::string(c.text) == "Closed");
  }
  // Above the MUF the probability stands in for the rating, as for every emission.
  EXPECT_EQ(bandStatus(14, 12, -10, 42, emissionByCode("FT8")).text, " 42%");
  EXPECT_EQ(ratingLevel(-10, emissionByCode("FT8")), 3);
}

}  // namespace
}  // namespace orba
