// The engine against the worked examples: path geometry, antenna gains, noise,
// losses, MUF and mode, rating and the two-path step.
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/constants.h"
#include "engine/noise_table.h"
#include "engine/working_values.h"
#include "rating/symbol.h"
#include "support/sample_params.h"

namespace orba {
namespace {

// The sample parameters on the hour, in the remote zone.
Params defaults() {
  // Parts of Params are derived from others. completeDate must follow the date and time fields,
  // and loadNoiseValues must follow ZONE and the site latitude, so a test that changes any of
  // these after defaults() has to call the matching function again.
  Params p = testing::sampleParams();
  p.MN = 0;
  completeDate(p);
  p.ZONE = "R";
  loadNoiseValues(p);
  return p;
}

// Central angle between two points given in radians (north, west positive),
// by the haversine: a different road from the engine's spherical law of
// cosines, so a slip in either shows.
double haversineArc(double f1, double l1, double f2, double l2) {
  const double a = std::sin((f2 - f1) / 2), b = std::sin((l2 - l1) / 2);
  return 2 * std::asin(std::min(1.0, std::sqrt(a * a + std::cos(f1) * std::cos(f2) * b * b)));
}

// The same for points given in degrees.
double arc(double lat1, double lon1, double lat2, double lon2) {
  const double r = M_PI / 180;
  return haversineArc(lat1 * r, lon1 * r, lat2 * r, lon2 * r);
}

// ---------------------------------------------------------------------------
// Path geometry

struct PathCase {
  // LAZ and RAZ are bearings in whole degrees and DIST is in km.
  bool longPath;
  int LAZ, RAZ;
  double DIST;
};
// The two rows check each other. The long way leaves each site in the opposite direction, 43 + 180
// = 223 and 304 - 180 = 124, and the distances add up to one circumference, 7239 + 32792 = 40031
// km, about 2 pi times 6371.
constexpr PathCase kPaths[] = {{false, 43, 304, 7239}, {true, 223, 124, 32792}};

TEST(PathGeometry, ColoradoToLondonShortAndLongPath) {
  for (auto c : kPaths) {
    Params p = defaults();
    // XL in the third pair of SPMODES makes pathSetup take the long way round; otherwise it takes
    // the short one.
    if (c.longPath) p.SPMODES = "****XLRE";
    Engine e(p);
    e.pathSetup();
    EXPECT_EQ(e.w.LAZ, c.LAZ) << c.longPath;
    EXPECT_EQ(e.w.RAZ, c.RAZ) << c.longPath;
    EXPECT_NEAR(e.w.DIST, c.DIST, 0.5) << c.longPath;
  }
}

TEST(PathGeometry, SitesSymmetricAboutTheEquatorUseQuarterTurn) {
  Params p = defaults();
  p.LLAT = 10;
  p.RLAT = -10;
  p.RLON = 60;
  Engine e(p);
  e.shortPathSetup();
  EXPECT_EQ(e.w.QA, kEngineHalfPi);
  // 10 N 100 W to 10 S 60 W: 44.54 degrees by the haversine, 4952.3 km.
  EXPECT_NEAR(e.w.DIST, 4952.3, 1.0);
}

TEST(PathGeometry, PathOf4500KmOrMoreKeepsTheEHopAngles) {
  Params p = defaults();
  Engine e(p);
  // 0.25 and 0.5 are markers put in before the call. If they are still there afterwards,
  // shortPathSetup did not write the E-hop angles.
  e.w.AEE1 = 0.25f;
  e.w.AEE2 = 0.5f;
  e.shortPathSetup();  // 7239 km
  EXPECT_EQ(e.w.AEE1, 0.25f);
  EXPECT_EQ(e.w.AEE2, 0.5f);
  // The engine already exists here and still has to see the new site, so it reads the caller's
  // Params and not a copy. The Params object must therefore outlive its Engine.
  p.RLAT = 45;
  p.RLON = 80;  // a short path sets them
  e.shortPathSetup();
  EXPECT_LT(e.w.DIST, 4500);
  EXPECT_GT(e.w.AEE1, 0);
  EXPECT_GT(e.w.AEE2, e.w.AEE1);
  // Keeps the short-path angles, because the same engine is now reused for the long way and must
  // leave them untouched.
  float aee1 = e.w.AEE1, aee2 = e.w.AEE2;
  e.longPathSetup();  // the long way round never sets them
  EXPECT_EQ(e.w.AEE1, aee1);
  EXPECT_EQ(e.w.AEE2, aee2);
}

TEST(PathGeometry, ZeroTakeoffLimitsFHopsToHopmaxAndEHopsStayAboveGround) {
  Params p = defaults();
  p.TAKEOFF = 0;
  for (float rlat : {41.0f, 45.0f, 60.0f, 51.5f}) {
    p.RLAT = rlat;
    p.RLON = 70;
    Engine e(p);
    e.shortPathSetup();
    // The hop count must be large enough that one hop, DIST / NN, does not exceed HOPMAX, even
    // with a takeoff angle of zero.
    EXPECT_LE(e.w.DIST / e.w.NN, e.w.HOPMAX) << rlat;
    EXPECT_GE(e.w.AEF1, 0) << rlat;
    // The E angles are checked only below 4500 km, since longer paths leave them unset.
    if (e.w.DIST < 4500) { EXPECT_GE(e.w.AEE1, 0) << rlat; }
  }
}

TEST(PathGeometry, OneHopPathControlPointsOneAndTwoAreTheMidPoint) {
  Params p = defaults();
  p.RLAT = 45;
  p.RLON = 90;
  Engine e(p);
  e.shortPathSetup();
  // Points 1 and 2 lie half a hop from either end, at 0.5 / n and (n - 0.5) / n of the path. Only
  // n = 1 makes both 0.5, the mid-point held in point 5, so another hop count must stop the test
  // here.
  ASSERT_EQ(e.w.NN, 1);
  for (int k : {1, 2}) {
    EXPECT_NEAR(e.w.PTLATD[k], e.w.PTLATD[5], 1e-3) << k;
    EXPECT_NEAR(e.w.PTLOND[k], e.w.PTLOND[5], 1e-3) << k;
  }
}

TEST(PathGeometry, NnIsTheLowAngleHopCountAfterTheControlPoints) {
  Params p = defaults();
  Engine e(p);
  e.shortPathSetup();
  EXPECT_EQ(e.w.NN, 3);
  // Point 4 lies 3.5 hops of 4 from the remote site, point 2 2.5 hops of 3.
  double g = e.w.GCAP;
  // Points 1 and 2 use the low-angle count of 3 hops, points 3 and 4 the high-angle count of 4. NN
  // therefore has to go up for the second pair and come back to 3 afterwards. The tolerance of
  // 1e-4 radians is about 0.6 km on the ground.
  EXPECT_NEAR(arc(p.RLAT, p.RLON, e.w.PTLATD[4], e.w.PTLOND[4]), g * 3.5 / 4, 1e-4);
  EXPECT_NEAR(arc(p.RLAT, p.RLON, e.w.PTLATD[2], e.w.PTLOND[2]), g * 2.5 / 3, 1e-4);
  EXPECT_NEAR(arc(p.RLAT, p.RLON, e.w.PTLATD[3], e.w.PTLOND[3]), g * 0.5 / 4, 1e-4);
}

TEST(PathGeometry, ListingHookRunsAfterControlPointsBeforeTrack) {
  for (bool longWay : {false, true}) {
    Params p = defaults();
    Engine e(p);
    // Counts the calls, because the checks inside the hook would pass unnoticed if the hook never
    // ran.
    int calls = 0;
    e.listingHook = [&](Engine& en) {
      ++calls;
      EXPECT_EQ(en.w.PTLON[6], 0.0f) << longWay;  // track not yet computed
      EXPECT_NE(en.w.PTLATD[5], 0.0f) << longWay;
      EXPECT_EQ(en.w.NN, longWay ? 11 : 3) << longWay;  // back to the low-angle count
    };
    // Both setups must call the hook, so the test drives them directly and not through SPMODES.
    longWay ? e.longPathSetup() : e.shortPathSetup();
    EXPECT_EQ(calls, 1) << longWay;
    EXPECT_NE(e.w.PTLON[6], 0.0f) << longWay;
  }
}

// Degrees with north and west positive, so a longitude of -80 is 80 degrees east.
struct SitePair {
  float llat, llon, rlat, rlon;
};
// The second pair shows the scale: its longitudes differ by 180 degrees, so the short arc runs
// over the pole, 30 + 20 = 50 degrees, and the long arc is 310 degrees, or 5.41 radians.
constexpr SitePair kLongArcs[] = {
    {40, 100, 51.5f, 0.1f},  // the reference path
    {60, 100, 70, -80},      // short path over the pole
    {35, -170, 40, 175},     // across the 180 degree meridian
    {-33.9f, -151.2f, 21.3f, 157.9f},
    {10, 20, -30, -120},
};

TEST(PathGeometry, LongPathPointsLieOnTheLongArc) {
  for (auto c : kLongArcs) {
    Params p = defaults();
    p.LLAT = c.llat;
    p.LLON = c.llon;
    p.RLAT = c.rlat;
    p.RLON = c.rlon;
    p.SPMODES = "****XLRE";
    Engine e(p);
    e.longPathSetup();
    double g = e.w.GCAP;
    // On the long way GCAP is the full circle less the short arc. The distances below are
    // fractions of it, so the test stops here if it is off.
    ASSERT_NEAR(g, 2 * M_PI - arc(c.llat, c.llon, c.rlat, c.rlon), 1e-4);
    int n = e.w.NN;
    // Fractions of the path from the remote site, indexed like the control points, with entry 0
    // unused. For n = 11 points 1 and 2 lie at 0.045 and 0.955, points 3 and 4, with one hop more,
    // at 0.042 and 0.958, and point 5 half way.
    double hops[6] = {0, 0.5 / n, (n - 0.5) / n, 0.5 / (n + 1), (n + 0.5) / (n + 1), 0.5};
    for (int k = 1; k <= 5; ++k) {
      double t = g * hops[k];  // distance from the remote site along the long arc
      double fromRemote = arc(c.rlat, c.rlon, e.w.PTLATD[k], e.w.PTLOND[k]);
      double toLocal = arc(c.llat, c.llon, e.w.PTLATD[k], e.w.PTLOND[k]);
      // arc returns at most pi, so a distance along the long arc beyond half the circle is folded
      // back: t = 5.0 is seen as 1.28.
      EXPECT_NEAR(fromRemote, std::min(t, 2 * M_PI - t), 2e-4) << c.llat << " " << k;
      // The distance to one site alone would allow a whole circle of positions. Checking both
      // sites ties the point to the great circle and to the long side of it.
      EXPECT_NEAR(toLocal, std::min(g - t, 2 * M_PI - (g - t)), 2e-4) << c.llat << " " << k;
    }
  }
}

// ---------------------------------------------------------------------------
// Helpers

TEST(Helpers, FnacsClampsAndFnssnRoundsHalfToEven) {
  // Past the clamp the arccosine of the single 0.999999 (0.99999898672):
  // sqrt(2 (1 - x)) and its first correction give 0.00142357.
  EXPECT_NEAR(FNACS(1.5), 0.00142357, 1e-6);
  EXPECT_NEAR(FNACS(-1.5), 3.14016908, 1e-6);  // pi less the same
  EXPECT_NEAR(FNACS(0.5), 1.04719755, 1e-6);   // 60 degrees
  EXPECT_EQ(FNSSN(100), 47);
  EXPECT_EQ(FNSSN(64), 0);
  EXPECT_EQ(FNSSN(362), 300);
}

TEST(Helpers, ConstantsAreTheStoredSingles) {
  EXPECT_EQ(kEnginePi, 3.141593f);
  // The stored pi is a little larger than the true one, so engine angles compared with M_PI need a
  // tolerance.
  EXPECT_GT(double(kEnginePi), M_PI);
  EXPECT_EQ(kRadiansPerDegree, float(3.141593f / 180.0));
  EXPECT_EQ(ARC_CLAMP, 0.999999f);
}

// ---------------------------------------------------------------------------
// Antenna gain

struct GainCase {
  // E is the elevation in degrees. The expected gains hold for a height of 50 ft at 14 MHz.
  const char* type;
  double E, expectedDb;
};
constexpr GainCase kGains[] = {
    {"VE", 0, -20.00}, {"VE", 1, -17.66},  {"VE", 3, -9.38}, {"VE", 10, -1.66}, {"VE", 20, -0.05}, {"VE", 22, -0.21},
    {"VE", 45, -4.90}, {"VE", 90, -12.40}, {"TH", 0, -5.64}, {"TH", 1, -4.07},  {"TH", 3, 3.58},   {"TH", 10, 10.22},
    {"TH", 20, 13.26}, {"TH", 22, 13.34},  {"TH", 45, 7.20}, {"TH", 90, -4.98}, {"DI", 0, -22.85}, {"DI", 1, -15.77},
    {"DI", 3, -5.79},  {"DI", 10, 4.31},   {"DI", 20, 8.29}, {"DI", 22, 8.13},  {"DI", 45, 6.06},  {"DI", 90, 5.00},
};

TEST(AntennaGain, MatchesReferenceTable) {
  // The table is given to two decimals, so 0.005 dB is half of its last digit.
  for (auto c : kGains) EXPECT_NEAR(antennaGain(c.type, c.E, 50, 14), c.expectedDb, 0.005) << c.type << " " << c.E;
}

TEST(AntennaGain, BranchPointsAndUnknownTypes) {
  // Where the pattern term is 0 (the beam at 2 degrees) or -20 (the dipole at
  // 1 degree) only the height term is left: 50 ft at 14 MHz against the
  // beam's 720 and the dipole's 430 ft MHz, 20 log10(700 / 720) = -0.24469 dB
  // and 20 log10(700 / 430) = 4.23259 dB, times cos^4 of the elevation
  // (0.997565 and 0.999391).
  EXPECT_NEAR(antennaGain("TH", 2, 50, 14), -0.244093, 1e-6);
  EXPECT_NEAR(antennaGain("DI", 1, 50, 14), -20 + 4.230014, 1e-6);
  EXPECT_NEAR(antennaGain("XX", 10, 50, 14), antennaGain("VE", 10, 999, 3), 1e-9);  // vertical, height unused
}

struct GainModeCase {
  const char* mode;
  float AGL, AGR;
};
// The number in GAINMODE is the total for both ends and is halved: 12 gives 6 and 6. Leading
// blanks and trailing text are ignored, and text without a number counts as 0, the same as ISO.
constexpr GainModeCase kGainModes[] = {
    {"ISO", 0, 0}, {"12", 6, 6}, {"-8", -4, -4}, {"abc", 0, 0}, {"  7.5dB", 3.75f, 3.75f},
};

TEST(AntennaGain, GainModesIsoAndFixedTotal) {
  for (auto c : kGainModes) {
    Params p = defaults();
    p.GAINMODE = c.mode;
    Engine e(p);
    e.w.AE1 = 0.2f;
    e.w.FT = 14;
    e.antennaGains();
    EXPECT_EQ(e.w.AGL, c.AGL) << c.mode;
    EXPECT_EQ(e.w.AGR, c.AGR) << c.mode;
  }
}

TEST(AntennaGain, IntModeUsesThePassElevation) {
  Params p = defaults();  // TH 50 ft local, DI 40 ft remote
  Engine e(p);
  e.w.FT = 14;
  e.w.AE1 = 10 * kRadiansPerDegree;
  e.w.AE2 = 20 * kRadiansPerDegree;
  e.w.PASS = 2;
  e.antennaGains();
  EXPECT_NEAR(e.w.AGL, 13.26, 0.01);
  // The dipole at 20 degrees, worked separately: pattern 25 sin(87.4)^(1/2)
  // - 20 = 4.9871 dB, and 40 ft at 14 MHz against its 430 ft MHz,
  // 20 log10(560 / 430) = 2.2944 dB times cos^4(20) = 0.7797.
  EXPECT_NEAR(e.w.AGR, 6.7761, 1e-4);
}

// ---------------------------------------------------------------------------
// Noise

TEST(Noise, SeasonDayOfASouthernSite) {
  // A southern site is moved half a year so that its seasons match the northern ones: 10 + 182 =
  // 192, and 200 + 182 - 365 = 17. Northern days stay as they are.
  EXPECT_EQ(noiseSeasonDay(10, -20), 192);
  EXPECT_EQ(noiseSeasonDay(200, -20), 17);
  EXPECT_EQ(noiseSeasonDay(200, 20), 200);
}

// A column combines a four-hour block from 1 to 6 with a season: winter adds 0, spring 6, summer
// 12 and autumn 18, which makes 24 columns.
struct ColumnCase {
  int16 HR, MN;
  float LLON;
  int16 D;
  int column;
};
constexpr ColumnCase kColumns[] = {
    {2, 0, 75, 100, 6 + 6},    // T = -3 -> 21, block 6, spring
    {2, 0, -150, 100, 3 + 6},  // T = 12, block 3
    {0, 0, 0, 10, 1},          // 0.0 is block 1
    {0, 0, -360, 10, 6},       // 24.0 stays 24: block 6
    {12, 0, 0, 335, 3},        // day 335 wraps to winter
    {12, 0, 0, 334, 3 + 18},   // day 334 stays in autumn
    {12, 0, 0, 192, 3 + 12},   // summer
};

TEST(Noise, ColumnBySeasonAndLocalTime) {
  for (auto c : kColumns) {
    // Local time is the hour less the west longitude over 15. Hour 2 at 75 west gives 2 - 5 = -3,
    // which becomes 21 and falls in block 6. Hour 2 at 150 east gives 12, the upper end of block
    // 3.
    float T = noiseLocalTime(c.HR, c.MN, c.LLON);
    EXPECT_EQ(noiseColumn(T, c.D), c.column) << c.HR << " " << c.LLON << " " << c.D;
  }
  EXPECT_EQ(noiseLocalTime(2, 0, 75), 21);
  // Exactly 24 must not wrap to 0, because that would move the column from block 6 to block 1.
  EXPECT_EQ(noiseLocalTime(0, 0, -360), 24);
}

TEST(Noise, OneMegahertzLevels) {
  Params p = defaults();
  Engine e(p);
  // At 1 MHz a term in the logarithm of the frequency vanishes, so both levels show their bare
  // starting values.
  e.w.FT = 1;
  e.w.HR = 14;
  e.noiseStep();
  EXPECT_FLOAT_EQ(e.w.FA, p.MMNOISE);
  EXPECT_FLOAT_EQ(e.w.GA, 52);
}

TEST(Noise, LocalNoiseTableAtTheSixteenBitLimitGaveAnInfiniteNoisePower) {
  Params p = defaults();
  p.ZONE = "L";
  for (int c = 1; c <= 24; ++c) p.LOCNOISE[c] = 32767;
  loadNoiseValues(p);
  Engine e(p);
  e.w.FT = 14;
  e.w.HR = 14;
  e.noiseStep();
  e.combineNoise();
  EXPECT_TRUE(std::isfinite(e.w.FZ));
  EXPECT_TRUE(std::isfinite(e.w.FF));
  // The largest term decides the sum: FF is the man-made level in the
  // bandwidth, 2800 Hz being 34.47 dB above the -174 dBm of thermal noise in
  // 1 Hz.
  EXPECT_NEAR(e.w.FF, std::max({e.w.FA, e.w.FC, e.w.GA}) - 139.53, 1e-2);
}

TEST(Noise, ZoneROffsetFollowsLatitude) {
  Params p = defaults();
  p.LLAT = 50;
  loadNoiseValues(p);
  EXPECT_FLOAT_EQ(p.NOISEOFS, -5);
  // The latitude correction is kept apart in NOISEOFS, and NOISE still holds the plain table
  // entry.
  EXPECT_EQ(p.NOISE[1], noiseTable(1, 1));
}

TEST(Noise, GalacticScreeningAndBandwidth) {
  Params p = defaults();
  Engine e(p);
  e.w.FT = 5;
  e.w.GA = 40;
  e.galacticScreening(5);  // FT not above F + 0.001
  EXPECT_FLOAT_EQ(e.w.GA, -160);
  e.w.GA = 40;
  e.galacticScreening(4);
  EXPECT_FLOAT_EQ(e.w.GA, 39.5);  // 0.125 / (5/4 - 1)
  // 30, 20 and 10 dB are powers 1000, 100 and 10: together 1110, 30.4532 dB;
  // then the bandwidth above the -174 dBm of 1 Hz, 34.4716 dB for 2800 Hz and
  // 10 dB for 10 Hz.
  for (auto [rbw, FF] : {std::pair<int16, double>{2800, -109.0752}, {10, -133.5468}}) {
    p.RBW = rbw;
    e.w.FA = 30;
    e.w.FC = 20;
    e.w.GA = 10;
    e.combineNoise();
    EXPECT_NEAR(e.w.FF, FF, 1e-4) << rbw;
  }
}

TEST(Noise, GalacticNoiseDropsOutBelowTheCriticalFrequency) {
  Params p = defaults();
  Engine e(p);
  e.w.FA = 30;
  e.w.FC = 20;
  e.w.GA = 35;
  e.w.FT = 5;
  e.galacticScreening(6);
  e.combineNoise();
  // Powers 1000 and 100 alone, 30.4139 dB, in 2800 Hz (34.4716 dB above -174 dBm).
  EXPECT_NEAR(e.w.FF, -109.1145, 1e-4);
}

// ---------------------------------------------------------------------------
// Losses

struct LossFixture : ::testing::Test {
  // Members are built in the order they are declared, so p has to stand before the engine that is
  // constructed from it.
  Params p = defaults();
  Engine e{p};
  // Fills in by hand what the earlier steps would leave in the working values, so that pathLosses
  // can be tested without geometry, sun or MUF calculations.
  void SetUp() override {
    auto& w = e.w;
    w.NN = 2;
    w.DIST = 7000;
    w.FT = 10;
    w.MUF1 = 10;
    w.MUF2 = 11;
    w.EMODE = 0;
    w.HM[1] = 300;
    w.HM[2] = 300;
    w.AE1 = 0.1f;
    w.AE2 = 0.2f;
    for (int k = 1; k <= 5; ++k) {
      w.AI[k] = 0.5f;
      w.PTGMLD[k] = 50;
    }
    w.AUR[3] = 10;
  }
};

TEST_F(LossFixture, OverMufLossAndCircuitProbability) {
  e.pathLosses(false);  // FT equal to MUFp
  EXPECT_EQ(e.w.LOMUF, 0);
  EXPECT_EQ(e.w.PP, 50);
  e.w.FT = 12;
  e.pathLosses(false);
  EXPECT_NEAR(e.w.LOMUF, 5.2, 1e-5);
  EXPECT_EQ(e.w.PP, 15);
  e.w.FT = 8;
  e.pathLosses(false);
  EXPECT_EQ(e.w.LOMUF, 0);
  EXPECT_EQ(e.w.PP, 85);  // as far below the MUF as 12 MHz is above it: 100 - 15
  e.w.EMODE = 1;
  e.w.EMUF = 9;
  e.w.MUF = 10;
  e.w.FT = 30;  // E mode, EMUF other than MUF
  e.pathLosses(false);
  EXPECT_EQ(e.w.PP, 99);
  EXPECT_EQ(e.w.LOMUF, 0);
}

TEST_F(LossFixture, OneHopHasNoGroundReflection) {
  e.w.NN = 1;
  e.w.DIST = 3000;
  e.pathLosses(false);
  // LREF holds the ionospheric loss LION plus the ground reflections. A single hop touches the
  // ground only at its ends, so LREF is just the 3.2 dB of LION.
  EXPECT_FLOAT_EQ(e.w.LREF, 3.2f);
  EXPECT_FLOAT_EQ(e.w.LION, 3.2f);
}

TEST_F(LossFixture, OneHopDistanceLossUsesTheSmallestCurve) {
  e.w.NN = 1;
  e.w.DIST = 3000;
  e.pathLosses(false);
  // Worked separately: the ray to 300 km over 1500 km of ground and down again
  // is 3120.95 km, from the coordinates of the ground and reflection points;
  // the fit at 10 MHz with the one-hop reach 0.4896 and K raised to 1.5 gives
  // 83.3759 dB.
  EXPECT_NEAR(e.w.SLANT, 3120.95, 0.01);
  EXPECT_NEAR(e.w.LDIST, 83.3759, 1e-3);
}

TEST_F(LossFixture, AntipodalFocusing) {
  e.w.DIST = 20000;
  e.pathLosses(false);
  EXPECT_FLOAT_EQ(e.w.LFOC, -7.5f);  // -30 scaled by ANTIPODAL 25
  e.pathLosses(true);
  EXPECT_EQ(e.w.LFOC, 0);
  e.w.DIST = 10000;
  e.pathLosses(false);
  EXPECT_EQ(e.w.LFOC, 0);
  e.w.DIST = 15000;
  e.pathLosses(false);
  // 15000 km: |1 - 20000 / 15000| is 1/3, -9.5424 dB, a quarter of it -2.3856.
  EXPECT_NEAR(e.w.LFOC, -2.3856, 1e-4);
  p.SPMODES = "XA****RE";
  e.pathLosses(true);
  EXPECT_NEAR(e.w.LFOC, -2.7951, 1e-4);  // 5 thousand km past 10000: -5^1.5 = -11.1803, a quarter
}

TEST_F(LossFixture, ChordalHopHalvesIonosphericLossAndDropsGroundReflection) {
  p.SPMODES = "**XC**RE";
  e.w.NN = 3;  // high-angle count for a low-angle count of 2
  e.pathLosses(true);
  // 3 hops at 3.2 dB are 9.6 dB, halved to 4.8. A single hop is not halved: the chordal case among
  // the whole calculations has NN 1 and an LREF of 3.2.
  EXPECT_FLOAT_EQ(e.w.LION, 3 * 3.2f / 2);
  EXPECT_FLOAT_EQ(e.w.LREF, e.w.LION);
  e.w.NN = 2;
  e.pathLosses(false);
  EXPECT_FLOAT_EQ(e.w.LION, 3.2f);
}

TEST_F(LossFixture, TotalIsTheSumOfTheTerms) {
  e.w.FT = 13;
  e.pathLosses(false);
  auto& w = e.w;
  EXPECT_NEAR(w.LP, w.LDIST + w.LABS + w.LOMUF + w.LREF + w.AUR[1] + w.LFOC, 1e-4);
  EXPECT_FLOAT_EQ(w.AUR[1], 4);  // auroral index 10 over two hops: 2 x 2 x 10 / 100 x 10
  // Worked separately: two hops of 3500 km to 300 km are a ray of 7240.55 km;
  // the fit at 13 MHz with the two-hop reach and curve gives 91.3959 dB.
  EXPECT_NEAR(w.SLANT, 7240.55, 0.02);
  EXPECT_NEAR(w.LDIST, 91.3959, 1e-3);
}

// ---------------------------------------------------------------------------
// Signal and the two-path step

// A full prediction point of the reference path.
struct PointFixture : ::testing::Test {
  Params p = defaults();
  Engine e{p};
  void SetUp() override {
    // The steps build on each other. The geometry gives the control points used for the sun
    // angles, f2MufStep gives the MUFs that eStep compares, and eStep sets the MUF and foF2 from
    // which skipStep works.
    e.pathSetup();
    e.w.HR = p.HR;
    e.w.MN = p.MN;
    // TD is the time in decimal hours. The hour alone is enough here because defaults() sets the
    // minutes to 0.
    e.w.TD = p.HR;
    e.w.FT = 14;
    e.solarStep();
    e.f2MufStep();
    e.eStep();
    e.skipStep(SkipFrom::PathMuf);
  }
};

TEST_F(PointFixture, TwoPathStepRestoresNnAndPass) {
  // The high-angle path runs with one hop more and PASS 2. If either were left that way, the next
  // calculation on this engine would start from the high-angle state.
  int16 nn = e.w.NN;
  e.twoPathStep(chartSymbol);
  EXPECT_EQ(e.w.NN, nn);
  EXPECT_EQ(e.w.PASS, 1);
  EXPECT_EQ(e.w.SS, std::max(e.w.SS1, e.w.SS2));
  EXPECT_EQ(e.w.SN, std::max(e.w.SN1, e.w.SN2));
  EXPECT_EQ(e.w.FS, std::max(e.w.FS1, e.w.FS2));
}

TEST_F(PointFixture, HighAnglePathSkippedInsideTheSkipZone) {
  // A skip distance longer than a high-angle hop rules that path out. The chordal case below shows
  // it with real values: 1726 km in 2 hops is 863 km, less than the skip distance of 1206 km.
  e.w.SKIPKM = 30000;
  // A left-over probability from an earlier calculation. It must not reach the result, which has
  // to come from the low-angle path alone.
  e.w.PP2 = 77;
  e.twoPathStep(chartSymbol);
  // -32000 marks a path that was not evaluated. It is low enough that the larger of the two paths
  // is then the low-angle one.
  EXPECT_EQ(e.w.FS2, -32000);
  EXPECT_EQ(e.w.SS2, -32000);
  EXPECT_EQ(e.w.SN2, -32000);
  EXPECT_EQ(e.w.PP, e.w.PP1);
  EXPECT_LT(e.w.DX, 100);
}

TEST_F(PointFixture, SingleCalculationSkipUsesTheLowAnglePath) {
  e.w.CMUF = e.w.MUF1;
  e.w.CFOF2 = e.w.FOF[1];
  e.skipStep(SkipFrom::LowAngleMuf);
  // eStep had set MUF and foF2 to the larger value of the two paths. This call puts the low-angle
  // values in their place.
  EXPECT_EQ(e.w.MUF, e.w.MUF1);
  EXPECT_EQ(e.w.foF2, e.w.FOF[1]);
}

TEST_F(PointFixture, SkipDistanceEdges) {
  e.w.SKIPKM = 1234;
  e.w.FT = e.w.MUF + 5;  // above the MUF: kept
  e.skipStep(SkipFrom::PathMuf);
  EXPECT_EQ(e.w.SKIPKM, 1234);
  e.w.FT = e.w.foF2;
  e.skipStep(SkipFrom::PathMuf);
  EXPECT_EQ(e.w.SKIPKM, 0);
  e.w.FT = float(0.5 * (e.w.foF2 + e.w.MUF));
  e.skipStep(SkipFrom::PathMuf);
  // Worked separately: hops of 2412.9 km give 0.6 ln(2412.9) - 3.96 = 0.7131,
  // half of it at half way from foF2 to the MUF; 742 e^(1.673 x 0.3566) km.
  EXPECT_EQ(e.w.SKIPKM, 1347);
}

TEST_F(PointFixture, PathValuesOfTheEStep) {
  auto& w = e.w;
  // The path as a whole takes the better of its low-angle and high-angle values.
  EXPECT_EQ(w.foF2, std::max(w.FOF[1], w.FOF[2]));
  EXPECT_EQ(w.MUF, std::max(w.MUF1, w.MUF2));
  EXPECT_EQ(w.EMUF, std::max(w.EMUF1, w.EMUF2));
  EXPECT_EQ(w.EMODE, 0);  // 7239 km: always F mode
  EXPECT_EQ(w.AE1, w.AEF1);
  EXPECT_EQ(w.EBLOCK, w.FT < w.FECO ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Whole calculations against values worked out separately from the formulas
// (each stored value rounded to single, each formula evaluated in double).
// The tolerance is a few units in the last place of a single: a formula
// evaluated in single precision, or a slip in a coefficient, shows well
// above it.

struct WholeCase {
  // Latitudes are north positive and longitudes west positive. The names in expected are those the
  // JSON output uses, including suffixes such as % and the path or point number.
  const char* what;
  float LLAT, LLON, RLAT, RLON;
  int16 YEAR, MONTH, DAY, HR, MN, FLUX, AINDEX;
  float FT;
  const char* SPMODES;
  const char* ZONE;
  int16 PVAR;
  std::vector<std::pair<const char*, double>> expected;
};

// AEE1 is 0 in the cases of 4500 km or more because it is never set there. In the 3 MHz cases GA
// is -358.97: both paths lie below the critical frequency, so 200 dB comes off twice from a level
// of 41.03.
const std::vector<WholeCase> kWholeCases = {
    {"reference path, short way, summer afternoon",
     40,
     100,
     51.5,
     0.1f,
     2024,
     6,
     15,
     14,
     0,
     100,
     12,
     14,
     "******RE",
     "R",
     0,
     {{"DIST", 7238.60303},
      {"NN%", 3},
      {"LAZ", 43},
      {"RAZ", 304},
      {"AEF1", 0.141843677},
      {"AEF2", 0.24032779},
      {"AEE1", 0},
      {"PTLATD1", 56.4733124},
      {"PTLOND1", 16.5717487},
      {"PTGMLD5", 69.4317398},
      {"DECL", 0.404467195},
      {"GHA", 0.522170603},
      {"CHI1", 0.917322159},
      {"CHI2", 0.950755358},
      {"AI1", 1.0285188},
      {"AI5", 0.968423605},
      {"AUR3", 34.8709755},
      {"MUF1", 13.1697903},
      {"MUF2", 12.2831049},
      {"FOF1", 4.5337801},
      {"FOF2", 4.58285236},
      {"HM1", 346.625671},
      {"XFP1", 52.5144348},
      {"EMUF1", 16.4672031},
      {"EMUF2", 16.2857456},
      {"FECO", 12.8681602},
      {"foE", 3.08374596},
      {"MUF", 13.1697903},
      {"EMODE", 0},
      {"SKIPKM", 0},
      {"FC", 35.7588158},
      {"FA", 40.7522545},
      {"GA", 25.5183563},
      {"FF", -97.483551},
      {"LDIST", 96.631485},
      {"LABS", 52.2418823},
      {"LREF", 16.2044983},
      {"LP", 195.514526},
      {"FS1", -50.1679001},
      {"SS1", -141.260605},
      {"SN1", -43.7784119},
      {"SS2", -152.966537},
      {"SN2", -55.4829865},
      {"PP%", 43},
      {"SR%", -7},
      {"DX%", 32}}},
    {"reference path, long way round",
     40,
     100,
     51.5,
     0.1f,
     2024,
     6,
     15,
     14,
     0,
     100,
     12,
     14,
     "****XLRE",
     "R",
     0,
     {{"DIST", 32791.5742},
      {"NN%", 11},
      {"LAZ", 223},
      {"RAZ", 124},
      {"AEF1", 0.075401105},
      {"AEF2", 0.102300748},
      {"AEE1", 0},
      {"PTLATD1", 42.9392014},
      {"PTLOND1", -15.1757355},
      {"PTGMLD5", -69.4317322},
      {"DECL", 0.404467195},
      {"GHA", 0.522170603},
      {"CHI1", 1.23780954},
      {"CHI2", 1.22226918},
      {"AI1", 0.92505604},
      {"AI5", 0.100000001},
      {"AUR3", 5.70243406},
      {"MUF1", 16.8127556},
      {"MUF2", 16.3633804},
      {"FOF1", 5.11856318},
      {"FOF2", 5.09700871},
      {"HM1", 298.5},
      {"XFP1", 70.8596191},
      {"EMUF1", 14.1982555},
      {"EMUF2", 14.346838},
      {"FECO", 0},
      {"foE", 2.68667364},
      {"MUF", 16.8127556},
      {"EMODE", 0},
      {"SKIPKM", 2157},
      {"FC", 35.7588158},
      {"FA", 40.7522545},
      {"GA", 25.495451},
      {"FF", -97.4840546},
      {"LDIST", 120.671951},
      {"LABS", 67.8040771},
      {"LREF", 44.2530708},
      {"LP", 246.414948},
      {"FS1", -112.33239},
      {"SS1", -206.900177},
      {"SN1", -109.417717},
      {"SS2", -216.074585},
      {"SN2", -118.59053},
      {"PP%", 88},
      {"SR%", -18},
      {"DX%", 132}}},
    {"E mode below the cut-off, MUF stays the F2 value",
     40,
     100,
     45,
     75,
     2024,
     6,
     15,
     16,
     0,
     80,
     5,
     3,
     "******RE",
     "R",
     0,
     {{"DIST", 2114.16333},
      {"NN%", 1},
      {"LAZ", 67},
      {"RAZ", 264},
      {"AEF1", 0.175159603},
      {"AEF2", 0.445042789},
      {"AEE1", 0.161889046},
      {"PTLATD1", 43.1841621},
      {"PTLOND1", 88.0081863},
      {"PTGMLD5", 54.6543274},
      {"DECL", 0.404520482},
      {"GHA", 1.04569149},
      {"CHI1", 0.53421092},
      {"CHI2", 0.593353868},
      {"AI1", 0.982770145},
      {"AI5", 0.982770145},
      {"AUR3", 17.3348885},
      {"MUF1", 13.6359854},
      {"MUF2", 9.19993114},
      {"FOF1", 4.81326723},
      {"FOF2", 4.73145628},
      {"HM1", 334.125671},
      {"XFP1", 30.5684185},
      {"EMUF1", 13.137495},
      {"EMUF2", 10.0489044},
      {"FECO", 12.7782774},
      {"foE", 3.28083062},
      {"MUF", 13.6359854},
      {"EMODE", 1},
      {"SKIPKM", 0},
      {"FC", 37.4518776},
      {"FA", 59.283741},
      {"GA", -358.973785},
      {"FF", -80.2162857},
      {"LDIST", 74.2540665},
      {"LABS", 266.516144},
      {"LREF", 37.7777138},
      {"LP", 385.481873},
      {"FS1", -144.187195},
      {"SS1", -233.843506},
      {"SN1", -153.627228},
      {"SS2", -351.183502},
      {"SN2", -270.967224},
      {"PP%", 99},
      {"SR%", -26},
      {"DX%", 32}}},
    {"E mode above the F2 MUF, MUF becomes EMUF",
     40,
     100,
     42,
     80,
     2024,
     6,
     15,
     17,
     0,
     150,
     5,
     3,
     "******RE",
     "R",
     0,
     {{"DIST", 1689.13098},
      {"NN%", 1},
      {"LAZ", 76},
      {"RAZ", 269},
      {"AEF1", 0.294680923},
      {"AEF2", 0.614084661},
      {"AEE1", 0.0619508103},
      {"PTLATD1", 41.4346466},
      {"PTLOND1", 90.1533127},
      {"PTGMLD5", 52.760746},
      {"DECL", 0.404546797},
      {"GHA", 1.30745184},
      {"CHI1", 0.388641804},
      {"CHI2", 0.427277833},
      {"AI1", 1.35637271},
      {"AI5", 1.35637271},
      {"AUR3", 11.1297979},
      {"MUF1", 13.9530172},
      {"MUF2", 9.28379631},
      {"FOF1", 5.97660446},
      {"FOF2", 5.9032774},
      {"HM1", 375.625671},
      {"XFP1", 22.242609},
      {"EMUF1", 18.0481071},
      {"EMUF2", 13.1331472},
      {"FECO", 10.8714228},
      {"foE", 3.73754287},
      {"MUF", 18.0481071},
      {"EMODE", 1},
      {"SKIPKM", 0},
      {"FC", 35.2017403},
      {"FA", 59.283741},
      {"GA", -358.973785},
      {"FF", -80.2277451},
      {"LDIST", 72.5240402},
      {"LABS", 411.309967},
      {"LREF", 48.1023636},
      {"LP", 536.388306},
      {"FS1", -271.624756},
      {"SS1", -367.145325},
      {"SN1", -286.917572},
      {"SS2", -505.899078},
      {"SN2", -425.671326},
      {"PP%", 100},
      {"SR%", -48},
      {"DX%", 32}}},
    {"southern long path with antipodean enhancement",
     -33.9f,
     -151.2f,
     21.3f,
     157.9f,
     2022,
     1,
     20,
     23,
     10,
     90,
     60,
     18,
     "XA**XLQU",
     "R",
     0,
     {{"DIST", 31864.625},
      {"NN%", 11},
      {"LAZ", 229},
      {"RAZ", 42},
      {"AEF1", 0.0804200321},
      {"AEF2", 0.10717959},
      {"AEE1", 0},
      {"PTLATD1", 30.6245708},
      {"PTLOND1", 147.762238},
      {"PTGMLD5", 11.3482304},
      {"DECL", -0.350035578},
      {"GHA", 2.87691069},
      {"CHI1", 0.929757655},
      {"CHI2", 0.912838936},
      {"AI1", 0.642782986},
      {"AI5", 0.100000001},
      {"AUR3", 19.883316},
      {"MUF1", 13.5432873},
      {"MUF2", 13.4182577},
      {"FOF1", 4.37722158},
      {"FOF2", 4.42919397},
      {"HM1", 339.565857},
      {"XFP1", 50.0814743},
      {"EMUF1", 14.9198084},
      {"EMUF2", 15.0252819},
      {"FECO", 0},
      {"foE", 2.81372309},
      {"MUF", 13.5432873},
      {"EMODE", 0},
      {"SKIPKM", 0},
      {"FC", 27.1368141},
      {"FA", 37.7289505},
      {"GA", 23.0477715},
      {"FF", -101.302307},
      {"LDIST", 122.069496},
      {"LABS", 98.7282791},
      {"LREF", 45.1864243},
      {"LP", 303.301575},
      {"FS1", -176.46965},
      {"SS1", -270.720306},
      {"SN1", -169.41925},
      {"SS2", -270.21286},
      {"SN2", -168.910553},
      {"PP%", 1},
      {"SR%", -28},
      {"DX%", 132}}},
    {"polar winter night across the pole, zone VE3",
     70,
     -20,
     -60,
     160,
     2024,
     12,
     21,
     6,
     0,
     100,
     50,
     14,
     "XA****RE",
     "VE3",
     0,
     {{"DIST", 18903.1387},
      {"NN%", 6},
      {"LAZ", 0},
      {"RAZ", 360},
      {"AEF1", 0.0585409291},
      {"AEF2", 0.106005579},
      {"AEE1", 0},
      {"PTLATD1", -45.8333511},
      {"PTLOND1", 160.081589},
      {"PTGMLD5", 25.0708313},
      {"DECL", -0.406006932},
      {"GHA", 4.72025204},
      {"CHI1", 1.93881786},
      {"CHI2", 1.92510593},
      {"AI1", 0.191475645},
      {"AI5", 0.100000001},
      {"AUR3", 7.83460331},
      {"MUF1", 8.1393652},
      {"MUF2", 7.42548513},
      {"FOF1", 2.45037341},
      {"FOF2", 2.32127309},
      {"HM1", 298.5},
      {"XFP1", 111.245735},
      {"EMUF1", 4.18333912},
      {"EMUF2", 4.27318048},
      {"FECO", 0},
      {"foE", 0.800221086},
      {"MUF", 8.1393652},
      {"EMODE", 0},
      {"SKIPKM", 0},
      {"FC", 29.0494213},
      {"FA", 40.7522545},
      {"GA", 25.5876904},
      {"FF", -98.3701019},
      {"LDIST", 94.9971237},
      {"LABS", 26.9968567},
      {"LREF", 26.0249386},
      {"LP", 254.25705},
      {"FS1", -71.9307251},
      {"SS1", -167.862411},
      {"SN1", -69.4930038},
      {"SS2", -223.409531},
      {"SN2", -125.039429},
      {"PP%", 0},
      {"SR%", -12},
      {"DX%", 32}}},
    {"chordal hop, high flux, dB units",
     40,
     100,
     45,
     80,
     2024,
     6,
     15,
     17,
     0,
     250,
     5,
     21,
     "**XC**RE",
     "R",
     100,
     {{"DIST", 1725.96912},
      {"NN%", 1},
      {"LAZ", 65},
      {"RAZ", 258},
      {"AEF1", 0.333464354},
      {"AEF2", 0.670265913},
      {"AEE1", 0.0577892698},
      {"PTLATD1", 42.9364662},
      {"PTLOND1", 90.4041901},
      {"PTGMLD5", 54.2446747},
      {"DECL", 0.404546797},
      {"GHA", 1.30745184},
      {"CHI1", 0.411113381},
      {"CHI2", 0.437529385},
      {"AI1", 1.70117962},
      {"AI5", 1.70117962},
      {"AUR3", 12.4445343},
      {"MUF1", 31.4816456},
      {"MUF2", 21.0641861},
      {"FOF1", 7.30658245},
      {"FOF2", 7.14624071},
      {"HM1", 425.625671},
      {"XFP1", 23.5330009},
      {"EMUF1", 19.8415565},
      {"EMUF2", 14.549983},
      {"FECO", 10.5618172},
      {"foE", 4.0799346},
      {"MUF", 31.4816456},
      {"EMODE", 0},
      {"SKIPKM", 1206},
      {"FC", 25.1843166},
      {"FA", 35.874527},
      {"GA", 21.5222588},
      {"FF", -103.153908},
      {"LDIST", 89.0093155},
      {"LABS", 7.77800751},
      {"LREF", 3.20000005},
      {"LP", 102.476227},
      {"FS1", 32.6664772},
      {"SS1", -55.0101318},
      {"SN1", 48.1437759},
      {"SS2", -32000},
      {"SN2", -32000},
      {"PP%", 100},
      {"SR%", 5},
      {"DX%", 53}}},
};

// A working value by the name the JSON gives it.
double workValue(const Engine& e, const std::string& name) {
  // Values that are not part of the JSON are passed over even if the name matches.
  for (const WorkingValue& v : workingValues())
    if (v.json && v.name == name) return v.value(e);
  // Reports the unknown name without ending the test. FAIL() could not be used here, since it
  // returns without a value.
  ADD_FAILURE() << "no working value " << name;
  return 0;
}

TEST(WholeCalculation, MatchesSeparatelyWorkedValues) {
  for (const auto& c : kWholeCases) {
    Params p = defaults();
    p.LLAT = c.LLAT;
    p.LLON = c.LLON;
    p.RLAT = c.RLAT;
    p.RLON = c.RLON;
    p.YEAR = c.YEAR;
    p.MONTH = c.MONTH;
    p.DAY = c.DAY;
    p.HR = c.HR;
    p.MN = c.MN;
    // Has to wait until the whole date and time are set, and before the engine runs.
    completeDate(p);
    p.FLUX = c.FLUX;
    // The sunspot number is a separate field and does not follow FLUX by itself.
    p.SSN = ssnFromFlux(c.FLUX);
    p.AINDEX = c.AINDEX;
    p.SPMODES = c.SPMODES;
    p.ZONE = c.ZONE;
    p.PVAR = c.PVAR;
    // Comes after the site, date and zone are in place, because the values from defaults() belong
    // to the sample site.
    loadNoiseValues(p);
    Engine e(p);
    auto& w = e.w;
    w.HR = p.HR;
    w.MN = p.MN;
    // Minutes count here, unlike in the fixtures: 23:10 becomes 23.1667.
    w.TD = float(p.HR + p.MN / 60.0);
    w.FT = c.FT;
    e.pathSetup();
    e.solarStep();
    e.f2MufStep();
    e.eStep();
    e.skipStep(SkipFrom::PathMuf);
    // FF is left by the path evaluated last. In the first case SN2 = -152.97 + 97.48 = -55.48. In
    // the chordal case, whose high-angle path is skipped, SN1 = -55.01 + 103.15 = 48.14.
    e.twoPathStep(chartSymbol);
    // The tolerance is relative above 1 and a fixed 2e-6 below, so that expected zeros can be
    // compared. For whole-number values such as LAZ or NN it amounts to an exact match.
    for (const auto& [name, value] : c.expected)
      EXPECT_NEAR(workValue(e, name), value, 2e-6 * std::max(1.0, std::fabs(value))) << c.what << ": " << name;
  }
}

// The paths of the reference point one by one give the whole calculation's
// worked values (its first case is this point).
TEST_F(PointFixture, PathValuesMatchTheWorkedValuesPathByPath) {
  const WholeCase& worked = kWholeCases.front();
  auto value = [&](const std::string& name) {
    for (const auto& [n, v] : worked.expected)
      if (n == name) return v;
    ADD_FAILURE() << "no worked value " << name;
    return 0.0;
  };
  auto& w = e.w;
  e.lowAnglePath();
  EXPECT_NEAR(w.FS, value("FS1"), 1e-4);
  EXPECT_NEAR(w.SS, value("SS1"), 1e-4);
  EXPECT_NEAR(w.SN, value("SN1"), 1e-4);
  // The galactic level 52 - 23 log10(14) = 25.6391 dB screened by the
  // low-angle foF2 (4.5338 MHz: 0.0599 dB) with 40.7523 and 35.7588 dB of
  // man-made and atmospheric noise: 40.9225 dB, in 2800 Hz -97.4822 dBm.
  EXPECT_NEAR(w.FF, -97.4822, 1e-4);
  EXPECT_NEAR(w.SN, w.SS - w.FF, 1e-4);
  EXPECT_EQ(w.SN1, w.SN);
  e.w.PASS = 2;
  ++e.w.NN;
  e.highAnglePath();  // screens the galactic level once more
  EXPECT_NEAR(w.GA, value("GA"), 1e-4);
  EXPECT_NEAR(w.SN, value("SN2"), 1e-4);
  EXPECT_EQ(w.SN2, w.SN);
}

// ---------------------------------------------------------------------------
// Layers and mode

TEST(Layers, SolarStepKeepsTheLargerZenithAngleOfEachPair) {
  Params p = defaults();
  Engine e(p);
  e.pathSetup();
  e.w.HR = 14;
  e.w.TD = 14;
  e.solarStep();
  // The zenith angle of each point is its distance from the sub-solar point
  // (the declination and the hour angle), here by the haversine.
  double chi[6];
  for (int k = 1; k <= 5; ++k) chi[k] = haversineArc(e.w.PTLAT[k], e.w.PTLON[k], e.w.DECL, e.w.GHA);
  EXPECT_NEAR(e.w.CHI[1], std::max(chi[1], chi[2]), 1e-5);
  EXPECT_NEAR(e.w.CHI[2], std::max(chi[3], chi[4]), 1e-5);
  EXPECT_NEAR(e.w.CHI[5], chi[5], 1e-5);
  for (int k = 1; k <= 5; ++k) EXPECT_GE(e.w.AI[k], 0.1f) << k;
}

TEST(Layers, PolarNightControlPointHasNoAbsorption) {
  Params p = defaults();
  Engine e(p);
  e.w.DECL = -23 * kRadiansPerDegree;
  // At 70 north with the sun 23 degrees south the noon zenith angle is 93 degrees, so the sun
  // never rises. At 40 north it is 63 degrees, and the night value is the floor of 0.1.
  e.w.PTLAT[1] = 70 * kRadiansPerDegree;
  e.w.CHI[1] = 2.0f;
  e.absorptionIndex(1);
  EXPECT_EQ(e.w.AI[1], 0);
  e.w.PTLAT[1] = 40 * kRadiansPerDegree;  // night side, but the sun rises: floor 0.1
  e.absorptionIndex(1);
  EXPECT_EQ(e.w.AI[1], 0.1f);
}

TEST(Layers, EPointZenithAdjustmentCarriesToTheSecondPoint) {
  Params p = defaults();
  p.AINDEX = 0;
  Engine e(p);
  e.w.AI[5] = 0.5f;
  float chi = 2.1f;
  e.ePoint(1, chi, 10, 10);
  EXPECT_EQ(chi, 1.56917f);
  float foE1 = e.w.foE;
  // Worked separately, no storm, sunspot number 47: 3.3 (1.376 cos chi)^(1/4).
  EXPECT_NEAR(foE1, 0.717746, 1e-5);
  e.ePoint(2, chi, 10, 10);
  // Past 1.39626 the angle is pi/2 - e^((2.02458 - 1.56917) 7.4485) / 618.794.
  EXPECT_NEAR(chi, 1.522753, 1e-6);
  EXPECT_NEAR(e.w.foE, 1.673150, 1e-5);
  EXPECT_NEAR(e.w.EMUF, 6.525283, 1e-5);  // foE times 3.9 at 10 degrees
}

// The thresholds are compared as singles: a pair zenith value equal to the
// single 2.02458 is not above it (the double 2.02458 lies just below it).
TEST(Layers, EPointZenithThresholdsAreSingles) {
  Params p = defaults();
  Engine e(p);
  e.w.AI[5] = 0.5f;
  // Worked separately with the single coefficients: at the upper threshold
  // itself the curve gives pi/2 - 1 / 618.794; one unit above it the fixed
  // 1.56917; at the lower one the angle is kept, one unit above it the curve.
  const float above2 = std::nextafter(2.02458f, 3.0f), above1 = std::nextafter(1.39626f, 3.0f);
  const std::pair<float, float> cases[] = {
      {2.02458f, 1.56918049f}, {above2, 1.56917f}, {1.39626f, 1.39626f}, {above1, 1.3966279f}};
  for (auto [in, out] : cases) {
    float chi = in;
    e.ePoint(1, chi, 10, 10);
    EXPECT_EQ(chi, out) << in;
  }
}

// The E-layer angle factor by its branches, each break point on its lower one.
TEST(Layers, EAngleFactorBranches) {
  Params p = defaults();
  p.AINDEX = 0;
  Engine e(p);
  e.w.AI[5] = 0.5f;
  // Worked by hand from the three pieces of the factor: 5.34 - 0.144 a up to
  // 21 degrees, 3.92 - 0.075 a up to 32.5, then 1 + (85 - a)^2 / 6200.
  const std::pair<float, double> cases[] = {{10, 3.9},       {21, 2.316},      {21.5f, 2.3075},
                                            {32.5f, 1.4825}, {33, 1.43612903}, {85, 1}};
  for (auto [x, factor] : cases) {
    float chi = 0.5f;
    e.ePoint(1, chi, x, x);
    EXPECT_NEAR(e.w.EMUF / e.w.foE, factor, 1e-5) << x;
    EXPECT_NEAR(e.w.FECO / e.w.foE, factor, 1e-5) << x;
  }
}

TEST(Layers, AbsorptionAtItsFloorSwitchesTheCutOffOff) {
  Params p = defaults();
  Engine e(p);
  // Exactly the floor value. A cut-off of 0 means that no working frequency lies below it, so E
  // mode cannot come from the cut-off.
  e.w.AI[5] = 0.1f;
  float chi = 0.5f;
  e.ePoint(1, chi, 10, 10);
  EXPECT_EQ(e.w.FECO, 0);
}

// Mode choice on a 3000 km daytime path, from prepared layer values.
struct ModeFixture : ::testing::Test {
  Params p = defaults();
  Engine e{p};
  void SetUp() override {
    auto& w = e.w;
    // Below 4500 km and with both zenith angles in daylight, so E mode is possible. The tests set
    // MUF1 and FT themselves to choose the branch.
    w.DIST = 3000;
    w.CHI[1] = 0.5f;
    w.CHI[2] = 0.6f;
    w.AI[5] = 0.5f;
    w.AEE1 = 0.2f;
    w.AEE2 = 0.4f;
    w.AEF1 = 0.1f;
    w.AEF2 = 0.3f;
    for (int k = 1; k <= 5; ++k) w.PTGMLD[k] = 50;
    w.MUF2 = 5;
    w.FOF[1] = 4;
    w.FOF[2] = 3;
    // eStep decides the mode only on the first pass.
    w.PASS = 1;
  }
};

TEST_F(ModeFixture, BelowTheCutOffRunsInEModeWithTheFMuf) {
  e.w.MUF1 = 100;
  // Far below any cut-off, while MUF1 at 100 stays above EMUF. The mode changes and the MUF does
  // not.
  e.w.FT = 0.1f;
  e.eStep();
  EXPECT_EQ(e.w.EMODE, 1);
  EXPECT_EQ(e.w.AE1, e.w.AEE1);
  EXPECT_EQ(e.w.MUF, 100);
}

TEST_F(ModeFixture, EMufAboveTheF2MufRunsInEModeWithTheEMuf) {
  // The F2 MUF is then the 5 MHz of the high-angle path, which EMUF exceeds, so EMUF takes its
  // place.
  e.w.MUF1 = 1;
  e.w.FT = 14;
  e.eStep();
  EXPECT_EQ(e.w.EMODE, 1);
  EXPECT_EQ(e.w.MUF, e.w.EMUF);
}

TEST_F(ModeFixture, LongPathsAndNightRunInFMode) {
  e.w.MUF1 = 1;
  e.w.FT = 14;
  // Exactly 4500 km already counts as a long path.
  e.w.DIST = 4500;
  e.eStep();
  EXPECT_EQ(e.w.EMODE, 0);
  EXPECT_EQ(e.w.AE2, e.w.AEF2);
  e.w.DIST = 3000;
  // 1.6 radians is just past 90 degrees. One of the two angles being in the dark is enough, since
  // the other is still 0.5.
  e.w.CHI[2] = 1.6f;
  e.eStep();
  EXPECT_EQ(e.w.EMODE, 0);
}

TEST_F(ModeFixture, ModeIsKeptWhileTheHighAnglePathIsEvaluated) {
  e.w.MUF1 = 1;
  e.w.FT = 14;
  e.w.PASS = 2;
  e.w.EMODE = 0;
  // A marker unlike any of the prepared angles. The other values would lead to E mode on pass 1,
  // so an unchanged 0.01 shows that the choice was left alone.
  e.w.AE1 = 0.01f;
  e.eStep();
  EXPECT_EQ(e.w.EMODE, 0);
  EXPECT_EQ(e.w.AE1, 0.01f);
}

TEST_F(ModeFixture, EqualMufsTakeTheHighAnglePathsZenithAngle) {
  // Equal to the MUF2 of the fixture. The low-angle path is taken only when its MUF is strictly
  // larger.
  e.w.MUF1 = 5;
  e.w.XFP[1] = 30;
  e.w.XFP[2] = 60;
  e.w.FT = 14;
  e.w.DIST = 5000;  // F mode
  e.eStep();
  EXPECT_EQ(e.w.MUF, 5);
  EXPECT_EQ(e.w.XF, 60);
}

TEST_F(ModeFixture, PairZenithAdjustmentLeavesTheSolarZenithAnglesAlone) {
  e.w.CHI[1] = 2.1f;
  e.w.CHI[2] = 1.5f;
  e.w.MUF1 = 1;
  e.w.FT = 14;
  e.eStep();
  EXPECT_EQ(e.w.CHI[1], 2.1f);  // the E model works on a copy per pair
  EXPECT_EQ(e.w.CHI[2], 1.5f);
  // The adjusted angle would be 1.56917, just under a quarter turn, and the path would then count
  // as lit by day.
  EXPECT_EQ(e.w.EMODE, 0);  // night by the unadjusted angle
}

// ---------------------------------------------------------------------------
// F2 critical frequency

// Values of the term sum and the polar formula worked out separately.
struct F2Case {
  // lm and phi are in degrees and T in hours, in the order f2CriticalFrequency takes them.
  double lm, phi, T, S, W, R, E, foF2;
  const char* what;
};
constexpr F2Case kF2Cases[] = {
    {77.5, 80, 10, 0, 0.4, 47, 1.01, 4.37198440982, "polar cap from 77.5 degrees"},
    {77.49, 80, 10, 0, 0.4, 47, 1.01, 3.82659146, "just below the polar cap"},
    {77.5, -85, 3, 0.7, 0, 150, 0.98, 5.24343944124, "polar cap, summer, southern latitude"},
    {77.5, 80, 10, 0.7, 0, 47, 1.01, 4.60921301341, "polar cap from 77.5 degrees, summer"},
    {30, 40, 14, 0.5, 0, 100, 1, 10.361118, "summer noon, W = 0: no winter terms"},
    {30, 40, 3, 0.5, 0, 100, 1, 4.70690091, "summer night: T1 on the next day"},
    {45, 50, 15.5, 0.9, 0, 120, 1.02, 7.37242208, "summer afternoon before its T2 switch (15.9 h)"},
    {45, 50, 15.5, 0, 0.9, 120, 1.02, 9.66038131, "winter afternoon after its T2 switch (12.3 h)"},
    {10, 15, 20, 0, 0, 200, 1, 17.4793424, "equinox evening, high sunspot number"},
    {60, 60, 0, 0, 0.95, 250, 0.97, 6.44776504, "winter midnight, R 250"},
    {0, 5, 8, 0.3, 0, 0, 1.03, 7.0878041, "equator morning, R 0"},
};

TEST(F2Formula, MatchesSeparatelyWorkedValues) {
  for (auto c : kF2Cases)
    EXPECT_NEAR(f2CriticalFrequency(c.lm, c.phi, c.T, c.S, c.W, c.R, c.E), c.foF2, 1e-6 * c.foF2) << c.what;
}

// The polar form takes over at 77.5 degrees and not before: there it gives
// each polar value of the table to its last digits, just below it the term
// sum differs.
TEST(F2Formula, PolarCapFrom77AndAHalfDegrees) {
  int polar = 0;
  for (auto c : kF2Cases) {
    if (c.lm != POLAR_CAP_LATITUDE) continue;
    ++polar;
    EXPECT_NEAR(f2CriticalFrequency(c.lm, c.phi, c.T, c.S, c.W, c.R, c.E), c.foF2, 1e-9) << c.what;
    EXPECT_GT(std::fabs(f2CriticalFrequency(77.49, c.phi, c.T, c.S, c.W, c.R, c.E) - c.foF2), 1e-3) << c.what;
  }
  EXPECT_EQ(polar, 3);
}

TEST(F2Formula, LocalTimesBeforeFiveCountAsTheNextDay) {
  for (double S : {0.0, 0.5}) {
    double W = S == 0 ? 0.5 : 0;
    // Hours before 5 have 24 added, so 4.5 and 28.5 must follow the same course. The sum 4.5 + 24
    // is exact in binary, which allows the close comparison.
    EXPECT_DOUBLE_EQ(f2CriticalFrequency(40, 45, 4.5, S, W, 100, 1), f2CriticalFrequency(40, 45, 28.5, S, W, 100, 1));
  }
}

TEST(F2Formula, PlausibleLevelsAndScaleWithTheAnnualFactor) {
  double noon = f2CriticalFrequency(30, 40, 14, 0.5, 0, 100, 1);
  double night = f2CriticalFrequency(30, 40, 3, 0.5, 0, 100, 1);
  EXPECT_GT(noon, night);
  EXPECT_GT(noon, 3);
  EXPECT_LT(noon, 20);
  // The annual factor E multiplies the finished result, so it can be taken outside the call.
  EXPECT_NEAR(f2CriticalFrequency(30, 40, 14, 0, 0.6, 100, 1.03),
              1.03 * f2CriticalFrequency(30, 40, 14, 0, 0.6, 100, 1), 1e-9);
  // With both seasonal arguments at 0 and a high R at midnight, the result must still be a finite
  // number.
  EXPECT_TRUE(std::isfinite(f2CriticalFrequency(60, 60, 0, 0, 0, 250, 1)));
}

}  // namespace
}  // namespace orba
