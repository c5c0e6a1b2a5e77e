// Faults the fuzzing and the random walks found, each kept by a test named
// after what went wrong.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "settings/params.h"
#include "settings/settings_file.h"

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

TEST(Regression, RemoteLongitudeMovedPast180WasLostOnTheNextLoad) {
  Params p;
  applyDefaults(p);
  p.LLON = 180;
  p.RLON = 180;
  separateSites(p);
  ASSERT_FLOAT_EQ(p.RLON, 180.1f);
  Params back;
  applyDefaults(back);
  readSettingsItems(settingsText(p), back);
  settleSettings(back);
  EXPECT_FLOAT_EQ(back.RLON, 180.1f);
  EXPECT_EQ(settingsText(back), settingsText(p));
}

}  // namespace
}  // namespace orba
