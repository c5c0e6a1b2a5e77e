// Grids, projections, the terminator and the land mask.
#include "maps/geo.h"

#include <gtest/gtest.h>

#include <cmath>

#include "maps/coastline.h"
#include "maps/terminator.h"

namespace orba {
namespace {

const GeoPoint kLondon{51.5, 0.12}, kNewYork{40.71, 74.01}, kSydney{-33.87, -151.21}, kTokyo{35.68, -139.69};

TEST(Grid, OneDegreeWorldAndRegions) {
  Grid world = makeGrid(Region{}, 1);
  EXPECT_EQ(world.columns, 360);
  EXPECT_EQ(world.rows, 181);
  EXPECT_DOUBLE_EQ(world.latitudes.front(), 90);
  EXPECT_DOUBLE_EQ(world.latitudes.back(), -90);
  EXPECT_DOUBLE_EQ(world.longitudes.front(), 180);
  EXPECT_DOUBLE_EQ(world.longitudes.back(), -179);  // 179 E; 180 E would repeat 180 W
  Grid europe = makeGrid(Region{35, 70, 10, -40}, 5);
  EXPECT_EQ(europe.columns, 11);
  EXPECT_EQ(europe.rows, 8);
  // A region across the date line, 170 E to 170 W.
  Grid pacific = makeGrid(Region{-10, 10, -170, 170}, 5);
  EXPECT_EQ(pacific.columns, 5);
  EXPECT_DOUBLE_EQ(std::fabs(pacific.longitudes[2]), 180);
  EXPECT_EQ(pacific.nearest({0, -179}), std::optional<std::size_t>(2 * 5 + 2));
  EXPECT_FALSE(pacific.nearest({0, 0}).has_value());
  // Round the world the nearest column wraps: 179.6 E is nearest 180 W.
  EXPECT_EQ(world.nearest({0, -179.6}), std::optional<std::size_t>(90 * 360));
}

TEST(Projection, APointToItsPixelAndBack) {
  PlateCarree plate(Region{});
  AzimuthalEquidistant azimuthal(kLondon);
  for (const Projection* p : {static_cast<const Projection*>(&plate), static_cast<const Projection*>(&azimuthal)}) {
    for (GeoPoint g : {kNewYork, kSydney, kTokyo, GeoPoint{-60, 100}, GeoPoint{10, -10}}) {
      auto q = p->forward(g);
      ASSERT_TRUE(q.has_value());
      auto back = p->inverse(*q);
      ASSERT_TRUE(back.has_value());
      EXPECT_NEAR(back->lat, g.lat, 1e-6);
      EXPECT_NEAR(normalLongitude(back->lon - g.lon), 0, 1e-6);
    }
  }
  auto q = plate.forward({0, 0});
  EXPECT_NEAR(q->x, 0.5, 1e-12);
  EXPECT_NEAR(q->y, 0.5, 1e-12);
  q = plate.forward({90, 180});
  EXPECT_NEAR(q->x, 0, 1e-12);
  EXPECT_NEAR(q->y, 0, 1e-12);
  q = plate.forward({45, -90});  // 90 E: three quarters across
  EXPECT_NEAR(q->x, 0.75, 1e-12);
  EXPECT_NEAR(q->y, 0.25, 1e-12);
}

TEST(Projection, AzimuthalCentreAntipodeAndTrueBearing) {
  AzimuthalEquidistant az(kLondon);
  auto c = az.forward(kLondon);
  EXPECT_NEAR(c->x, 0.5, 1e-9);
  EXPECT_NEAR(c->y, 0.5, 1e-9);
  // The antipode lies on the rim.
  auto a = az.forward({-51.5, 0.12 - 180});
  EXPECT_NEAR(std::hypot(a->x - 0.5, a->y - 0.5), 0.5, 1e-6);
  EXPECT_FALSE(az.inverse({0.02, 0.02}).has_value());  // outside the disc
  // New York from London: about 288 degrees, 5570 km; the picture shows the
  // same bearing and a radius in proportion to the distance.
  const double bearing = initialBearing(kLondon, kNewYork);
  EXPECT_NEAR(bearing, 288.3, 0.5);
  EXPECT_NEAR(centralAngle(kLondon, kNewYork) * 111.195, 5570, 15);
  auto n = az.forward(kNewYork);
  const double shown = std::atan2(n->x - 0.5, 0.5 - n->y) * 180 / M_PI + 360;
  EXPECT_NEAR(std::fmod(shown, 360), bearing, 1e-6);
  EXPECT_NEAR(std::hypot(n->x - 0.5, n->y - 0.5) * 2 * 180, centralAngle(kLondon, kNewYork), 1e-6);
  // Due east of the centre on the equator-centred map is to the right.
  AzimuthalEquidistant zero({0, 0});
  auto e = zero.forward({0, -90});
  EXPECT_NEAR(e->x, 0.75, 1e-9);
  EXPECT_NEAR(e->y, 0.5, 1e-9);
}

// Sunrise and sunset against the almanacs' minutes (UTC; London 04:43 and
// 21:21 summer time, New York 07:16 and 16:32 EST), within the
// low-precision series' 3 minutes; Tromso's polar night and day have none.
TEST(Terminator, SunriseAndSunsetOfKnownPlacesAndDays) {
  struct Case {
    const char* where;
    int year, month, day;
    GeoPoint at;  // west positive
    int rise, set;
  };
  const Case cases[] = {
      {"London, June solstice", 2024, 6, 21, {51.5074, 0.1278}, 3 * 60 + 43, 20 * 60 + 21},
      {"New York, December solstice", 2024, 12, 21, {40.7128, 74.0060}, 12 * 60 + 16, 21 * 60 + 32},
  };
  for (const Case& c : cases) {
    const SunTimes t = sunTimes(c.year, c.month, c.day, c.at);
    EXPECT_NEAR(t.rise, c.rise, 3) << c.where;
    EXPECT_NEAR(t.set, c.set, 3) << c.where;
  }
  const SunTimes night = sunTimes(2024, 12, 21, {69.65, -18.96}), day = sunTimes(2024, 6, 21, {69.65, -18.96});
  EXPECT_EQ(night.rise, -1);
  EXPECT_EQ(night.set, -1);
  EXPECT_FALSE(night.polarDay);
  EXPECT_EQ(day.rise, -1);
  EXPECT_TRUE(day.polarDay);
}

TEST(Terminator, EquinoxAndSolstice) {
  // March equinox 2024 about 03:06 GMT: the sun over the equator.
  GeoPoint s = subSolarPoint(2024, 3, 20, 12, 0);
  EXPECT_NEAR(s.lat, 0, 0.5);
  EXPECT_NEAR(s.lon, 0, 2.5);  // noon at Greenwich, within the equation of time
  // June solstice: the sun over the tropic of Cancer, polar day in the north.
  GeoPoint j = subSolarPoint(2024, 6, 20, 18, 0);
  EXPECT_NEAR(j.lat, 23.44, 0.3);
  EXPECT_NEAR(j.lon, 90, 1.5);              // 18 GMT: 90 W
  EXPECT_LT(solarZenith(j, {80, 0}), 90);   // polar day at midnight there
  EXPECT_GT(solarZenith(j, {-80, 0}), 90);  // polar night
  for (const GeoPoint& g : terminatorLine(j, 5)) EXPECT_NEAR(solarZenith(j, g), 90, 1e-6);
  // On both projections the terminator points stay on the frame.
  PlateCarree plate(Region{});
  AzimuthalEquidistant az(kLondon);
  for (const GeoPoint& g : terminatorLine(s, 10)) {
    auto p = plate.forward(g);
    auto a = az.forward(g);
    ASSERT_TRUE(p && a);
    EXPECT_GE(p->x, 0);
    EXPECT_LE(p->x, 1);
    EXPECT_LE(std::hypot(a->x - 0.5, a->y - 0.5), 0.5 + 1e-9);
  }
}

TEST(Coastline, BuiltInOutlinesMakeALandMask) {
  const Coastline& c = builtInCoastline();
  EXPECT_GT(c.rings.size(), 1000u);
  LandMask mask(c, 0.5);
  struct Case {
    GeoPoint g;
    bool land;
  } cases[] = {
      {kLondon, true},     {{48.85, -2.35}, true}, {kNewYork, true},   {{-25, -135}, true},  // Australia
      {{-80, 0}, true},    {{0, -20}, true},       {{40, 40}, false},  {{0, 160}, false},    // Atlantic, Pacific
      {{-30, -80}, false}, {{65, -100}, true},     {{67, -175}, true}, {{-40, -175}, true},  // Russia's east, NZ
      {{20, -65}, false},                                                                    // Indian Ocean
  };
  for (const Case& k : cases) EXPECT_EQ(mask.land(k.g), k.land) << k.g.lat << "," << k.g.lon;
}

TEST(Coastline, DamagedLinesAreLeftOut) {
  Coastline c =
      readCoastline("# comment\nGB 100,200 1,1 1,-1 -2,0\nXX 1,2 3\nYY 9999,0 1,1 1,1 1,1\n\nZZ 0,0 1,0 0,1\n");
  ASSERT_EQ(c.rings.size(), 2u);
  EXPECT_DOUBLE_EQ(c.rings[0][1].lat, 1.01);
  EXPECT_DOUBLE_EQ(c.rings[0][1].lon, 2.01);
}

}  // namespace
}  // namespace orba
