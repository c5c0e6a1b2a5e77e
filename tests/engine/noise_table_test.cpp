// The noise table: a zone's row, the offset of the southern sites and the
// local values.
#include "engine/noise_table.h"

#include <gtest/gtest.h>

#include "settings/params.h"

namespace orba {
namespace {

TEST(NoiseValues, ZoneRowsOffsetsAndLocalValues) {
  Params p;
  applyDefaults(p);
  p.LLAT = -50;
  p.ZONE = "R";
  loadNoiseValues(p);
  EXPECT_FLOAT_EQ(p.NOISEOFS, -5);
  EXPECT_EQ(p.NOISE[1], 65);
  p.ZONE = "VE5";
  loadNoiseValues(p);
  EXPECT_EQ(p.NOISEOFS, 0);
  EXPECT_EQ(p.NOISE[1], 55);
  EXPECT_EQ(p.NOISE[24], 70);
  p.ZONE = "L";
  loadNoiseValues(p);
  for (int c = 1; c <= 24; ++c) EXPECT_EQ(p.NOISE[c], c);
  p.ZONE = "XX";  // a code not in the table counts as the rest of the world
  loadNoiseValues(p);
  EXPECT_FLOAT_EQ(p.NOISEOFS, -5);
  EXPECT_EQ(noiseRow("0"), 10);
  EXPECT_EQ(noiseTable(23, 24), 45);
}

}  // namespace
}  // namespace orba
