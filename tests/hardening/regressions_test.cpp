// Faults the fuzzing and the random walks found, each kept by a test named
// after what went wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/engine.h"
#include "settings/params.h"
#include "settings/settings_file.h"
#include "support/folders.h"
#include "tests/hardening/drivers.h"
#include "text/number_format.h"
#include "tui/prefix_screens.h"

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

// Under an A index of 400 the MUF falls to .15 MHz and the over-MUF loss at
// 14.2 MHz passes a million dB; the analysis screen's signal bar then stored
// a value far past the 16-bit range (undefined, caught by the sanitizer build).
TEST(Regression, SevereStormSignalPastTheSixteenBitRangeWasUndefined) {
  EXPECT_EQ(CINT(-1.13794e6), -32768);
  EXPECT_EQ(CINT(1e9), 32767);
  EXPECT_EQ(CINT(-32768.4), -32768);
  EXPECT_EQ(CINT(std::nan("")), 0);

  Params p;
  applyDefaults(p);
  p.PMODE = "C";
  p.AINDEX = 400;
  const std::string ini = settingsText(p);
  hardening::Workspace w(testing::uniqueFolder("storm"));
  w.reset(&hardening::deliveredQth(), &ini);
  const std::vector<int> keys = {'a', ' ', ' '};  // start, compute, on to the signal page
  std::size_t from = 0;
  const auto r = hardening::runOrba36(w.dir(), keys, from);
  EXPECT_EQ(r.fault, "");
  EXPECT_NE(r.screen.find("Signal Strength"), std::string::npos) << r.screen;
}

TEST(Regression, DamagedRecordCoordinatesWereTakenIntoThePrediction) {
  hardening::Workspace w(testing::uniqueFolder("damaged"));
  const std::string qth = (w.dir() / "ORBA.QTH").string();
  auto record = [](const char* prefix, float lat, float lon) {
    QthRecord r{prefix, lat, lon, "Somewhere"};
    r.prefix.resize(4, ' ');
    r.name.resize(24, ' ');
    return r;
  };
  const QthRecord records[] = {record("ZZ", std::nanf(""), 10), record("ZY", 95, 10), record("ZX", 10, -181),
                               record("G", 51.5f, 0.1f), endMarker()};
  std::string bytes;
  for (const auto& r : records) {
    unsigned char buf[kQthRecordSize];
    encodeRecord(r, buf);
    bytes.append(reinterpret_cast<const char*>(buf), sizeof buf);
  }
  w.reset(&bytes);
  for (const char* damaged : {"ZZ", "ZY", "ZX"}) {
    hardening::CheckingBackend b;
    Screen s(b);
    Params p;
    applyDefaults(p);
    b.type(std::string(damaged) + "\rG\r");
    b.nonFiniteBefore = nonFiniteFormatted();
    EXPECT_EQ(lookUpPrefix(s, p, Side::Remote, qth), LookupResult::Found) << damaged;
    EXPECT_FLOAT_EQ(p.RLAT, 51.5f) << damaged;
    EXPECT_EQ(p.RTAG, " (G)") << damaged;
    EXPECT_EQ(b.pauses, std::vector<double>{2}) << damaged;
    EXPECT_EQ(b.fault, "") << damaged;
  }
}

}  // namespace
}  // namespace orba
