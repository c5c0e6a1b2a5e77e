// Faults the fuzzing and the random walks found, each kept by a test named
// after what went wrong.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "settings/params.h"

namespace orba {
namespace {

TEST(Regression, PolarSitesAtTheSameLatitudeEndedEqualAndThePathWasNotANumber) {
  struct Case {
    float llat, rlat;
  };
  const Case kCases[] = {{89.9f, 89.9f}, {-90, -90}, {90, 89.9f}, {-89.9f, -90}, {90, 90}, {89.9f, -89.9f}};
  for (auto c : kCases) {
    Params p;
    applyDefaults(p);
    p.LLAT = c.llat;
    p.RLAT = c.rlat;
    separateSites(p);
    EXPECT_NE(std::fabs(p.LLAT), std::fabs(p.RLAT)) << c.llat << " " << c.rlat;
    EXPECT_LE(std::fabs(p.LLAT), 89.9f);
    EXPECT_LE(std::fabs(p.RLAT), 89.9f);
    Engine e(p);
    e.shortPathSetup();
    EXPECT_TRUE(std::isfinite(e.w.GCA) && std::isfinite(e.w.DIST)) << c.llat << " " << c.rlat;
  }
}

}  // namespace
}  // namespace orba
