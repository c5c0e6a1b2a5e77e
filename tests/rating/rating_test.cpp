// The emissions of the new commands and the status rule applied to them.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "rating/band_rating.h"
#include "settings/emissions.h"

namespace orba {
namespace {

// The rating reads every row of the emission table, by its code in any case
// and, for the emissions band openings offer, by their display form. The
// rows hold the published bandwidths and thresholds: those of band
// openings, which offer no other emission, and the digital modes' decode
// thresholds, reported in 2500 Hz, with the 5 dB step of the data emissions.
TEST(Emissions, EveryRowRatesByItsCodeAndHoldsThePublishedThresholds) {
  for (const EmissionRow& row : emissionTable()) {
    std::string lower = row.code;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string& code : {std::string(row.code), lower}) EXPECT_EQ(emissionOfCode(code), &row) << code;
    EXPECT_EQ(bandOpeningsEmission(row.code), row.bandOpenings > 0 ? &row : nullptr) << row.code;
  }
  for (const char* other : {"", "FT", "FT8 ", "PSK31", "  (SSB)"}) EXPECT_EQ(emissionOfCode(other), nullptr) << other;

  struct Published {
    const char* code;
    int16 RBW;
    double p, q;
    bool bandOpenings;
  };
  constexpr Published kPublished[] = {
      {"CW", 250, 10, 15, true},    {"RT", 500, 5, 24, true},       {"TO", 500, 5, 15, true},
      {"SS", 2500, 10, 30, true},   {"AM", 6000, 10, 33, true},     {"FM", 15000, 5, 20, true},
      {"FT8", 2500, 5, -21, false}, {"FT4", 2500, 5, -17.5, false}, {"WSPR", 2500, 5, -28, false},
  };
  std::size_t offered = 0;
  for (const Published& want : kPublished) {
    offered += want.bandOpenings ? 1 : 0;
    const EmissionRow* row = emissionOfCode(want.code);
    ASSERT_NE(row, nullptr) << want.code;
    EXPECT_EQ(row->RBW, want.RBW) << want.code;
    EXPECT_EQ(row->p, want.p) << want.code;
    EXPECT_EQ(row->q, want.q) << want.code;
    EXPECT_EQ(row->bandOpenings > 0, want.bandOpenings) << want.code;
  }
  std::size_t rowsOffered = 0;
  for (const EmissionRow& row : emissionTable()) rowsOffered += row.bandOpenings > 0 ? 1 : 0;
  EXPECT_EQ(rowsOffered, offered);
}

// Band openings take two letters; no code of a digital mode reaches them,
// not even two that start like one.
TEST(Emissions, DigitalModesAreNoBandOpeningsEmission) {
  for (const char* code : {"FT8", "FT4", "WSPR", "FT", "WS"}) EXPECT_EQ(bandOpeningsEmission(code), nullptr) << code;
}

// The fractional threshold of FT4 holds to the tenth: -17.5 is Good, just
// under it Fair; Closed below the threshold less two steps (-27.5).
TEST(Emissions, DigitalStatusFollowsTheBandOpeningsRule) {
  enum : int { Closed = 0, Poor = 1, Fair = 2, Good = 3 };
  struct Case {
    const char* code;
    float SN;
    int level;
  };
  constexpr Case cases[] = {
      {"FT4", -17.5f, Good},    {"FT4", -17.6f, Fair},   {"FT4", -22.5f, Fair}, {"FT4", -22.6f, Poor},
      {"FT4", -27.5f, Poor},    {"FT4", -27.6f, Closed}, {"FT8", -21, Good},    {"FT8", -26, Fair},
      {"FT8", -31, Poor},       {"FT8", -31.1f, Closed}, {"WSPR", -28, Good},   {"WSPR", -38, Poor},
      {"WSPR", -38.1f, Closed},
  };
  for (auto c : cases) {
    BandStatus s = bandStatus(14, 20, c.SN, 99, *emissionOfCode(c.code));
    EXPECT_EQ(s.level, c.level) << c.code << " " << c.SN;
    EXPECT_EQ(s.closed, c.level == Closed);
    EXPECT_FALSE(s.aboveMuf);
  }
  // Above the MUF the probability stands in for the rating, as for every emission.
  const BandStatus above = bandStatus(14, 12, -10, 42, *emissionOfCode("FT8"));
  EXPECT_TRUE(above.aboveMuf);
  EXPECT_EQ(above.PP, 42);
  EXPECT_EQ(above.level, 3);
  EXPECT_EQ(ratingLevel(-10, *emissionOfCode("FT8")), 3);
}

}  // namespace
}  // namespace orba
