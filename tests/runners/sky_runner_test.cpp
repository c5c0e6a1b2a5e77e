// The model beside the sky: MUF(3000) at a station, the F2 hook, the
// effective index, the local factor and the leave-one-out check, on
// soundings made from the model itself where the answer must be exact.
#include "runners/sky_runner.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "solar/indices.h"
#include "support/sample_params.h"

namespace orba {
namespace {

std::time_t at(const char* iso) { return *utcTime(iso); }

Params noon(int flux = 150) {
  Params p = testing::sampleParams();
  p.HR = 12;
  p.MN = 0;
  completeDate(p);
  setSkyIndex(p, SkyIndex::Flux, flux);
  return p;
}

SkyReading sounding(const char* code, double lat, double lon, double mufd, const char* time = "2024-06-15 11:45") {
  SkyReading r;
  r.code = code;
  r.name = code;
  r.lat = lat;
  r.lon = lon;
  r.mufd = mufd;
  r.time = at(time);
  return r;
}

// Stations over three continents (west positive).
const SkyReading kStations[] = {
    sounding("AT", 38.0, -23.5, 0),  sounding("BC", 40.0, 105.3, 0), sounding("RL", 51.5, 0.6, 0),
    sounding("JR", 54.6, -13.4, 0),  sounding("RO", 41.9, -12.5, 0), sounding("WP", 37.9, 75.5, 0),
    sounding("CB", -35.3, -149, 0),  sounding("JI", -12.0, 76.8, 0), sounding("EG", 30.5, 86.5, 0),
    sounding("TO", 35.7, -139.5, 0), sounding("DB", 50.1, -4.6, 0),  sounding("HO", -42.9, -147.3, 0),
};

// The soundings the model gives at a flux, each times its region's factor.
std::vector<SkyReading> asMeasured(int flux, double europe = 1, double elsewhere = 1) {
  std::vector<SkyReading> out;
  for (SkyReading r : kStations) {
    const bool european = r.lon < 5 && r.lon > -30 && r.lat > 35;
    r.mufd = modelMuf3000(noon(flux), GeoPoint{r.lat, r.lon}, r.time) * (european ? europe : elsewhere);
    out.push_back(r);
  }
  return out;
}

TEST(SkyModel, MufOf3000KmIsOneHopWhateverThePathSettings) {
  const GeoPoint athens{38.0, -23.5};
  const std::time_t t = at("2024-06-15 11:45");
  const float muf = modelMuf3000(noon(), athens, t);
  EXPECT_GT(muf, 10);
  EXPECT_LT(muf, 40);
  Params odd = noon();
  odd.TAKEOFF = 12;  // would make a 3,000 km path two hops
  odd.setLongPath(true);
  EXPECT_EQ(modelMuf3000(odd, athens, t), muf);
  odd.setChordalHop(true);
  EXPECT_EQ(modelMuf3000(odd, athens, t), muf);
  // The index moves it, the hour of the sounding too.
  EXPECT_GT(modelMuf3000(noon(250), athens, t), muf);
  EXPECT_NE(modelMuf3000(noon(), athens, at("2024-06-15 02:00")), muf);
}

TEST(SkyModel, TheF2HookScalesTheCriticalFrequencyAndAFactorOfOneChangesNoBit) {
  const GeoPoint g{51.5, 0.6};
  const std::time_t t = at("2024-06-15 11:45");
  const float plain = modelMuf3000(noon(), g, t);
  int calls = 0;
  const float one = modelMuf3000(noon(), g, t, [&](const Engine&, int) {
    ++calls;
    return 1.0;
  });
  EXPECT_EQ(std::bit_cast<std::uint32_t>(one), std::bit_cast<std::uint32_t>(plain));
  EXPECT_EQ(calls, 4);  // the four control points
  EXPECT_NEAR(modelMuf3000(noon(), g, t, [](const Engine&, int) { return 1.2; }), plain * 1.2, 1e-4);
}

TEST(SkyModel, ControlPointsOfAOneHopPathAreOne) {
  Params p = noon();
  p.LLAT = 40;
  p.LLON = 100;
  p.RLAT = 41;
  p.RLON = 90;
  EXPECT_EQ(controlPoints(p).size(), 1u);
  p.RLAT = -30;
  p.RLON = -140;
  EXPECT_EQ(controlPoints(p).size(), 3u);
}

TEST(SkyNowcast, TheEffectiveIndexIsTheOneTheSoundingsCameFromEvenWithAWildOne) {
  const Params p = noon(100);
  std::vector<SkyReading> measured = asMeasured(170);
  SkyModel m = skyModel(p, measured, SkyIndex::Flux);
  EffectiveIndex fit = fitEffectiveIndex(m);
  ASSERT_TRUE(fit.ok);
  EXPECT_EQ(fit.value, 170);
  EXPECT_EQ(fit.stations, 12u);
  EXPECT_LT(fit.rms, 1e-3);

  measured[3].mufd *= 3;  // a wild sounding
  m = skyModel(p, measured, SkyIndex::Flux);
  fit = fitEffectiveIndex(m);
  EXPECT_EQ(fit.value, 170);
  EXPECT_EQ(fit.wild, 1u);

  // In sunspot numbers when the prediction is given in them.
  m = skyModel(p, asMeasured(170), SkyIndex::Sunspots);
  fit = fitEffectiveIndex(m);
  EXPECT_NEAR(fluxFromSsn(fit.value), 170, 2);

  // Too few soundings for a fit.
  m = skyModel(p, std::vector<SkyReading>(measured.begin(), measured.begin() + 2), SkyIndex::Flux);
  EXPECT_FALSE(fitEffectiveIndex(m).ok);
}

TEST(SkyNowcast, TheLocalFactorShrinksTowardOneWhereTheEvidenceIsThin) {
  const std::time_t t = at("2024-06-15 12:00");
  const GeoPoint here{50, 0};
  const GeoPoint far{50, 25};  // past 1,500 km
  struct Case {
    const char* note;
    std::vector<SkyRatio> ratios;
    std::time_t when;
    double factor;
  };
  // A station at the point weighs 1 against the prior's 0.5.
  const Case cases[] = {
      {"none", {}, t, 1},
      {"one beyond reach", {{far, t, 1.2}}, t, 1},
      {"one at the point, part of the way", {{here, t, 1.2}}, t, 1 + 0.2 / 1.5},
      {"two at the point, further", {{here, t, 1.2}, {here, t, 1.2}}, t, 1 + 0.4 / 2.5},
      {"half faded after 3 h", {{here, t, 1.2}}, t + 3 * 3600, 1 + 0.1 / 1.0},
      {"gone after 6 h", {{here, t, 1.2}}, t - 7 * 3600, 1},
      {"a faded one weighs nothing", {{here, t, 1.2}, {here, t - 6 * 3600, 0.5}}, t, 1 + 0.2 / 1.5},
      {"symmetric, opposite", {{GeoPoint{51, 0}, t, 1.2}, {GeoPoint{49, 0}, t, 0.8}}, t, 1},
  };
  for (const auto& c : cases) EXPECT_NEAR(localFactor(c.ratios, here, c.when), c.factor, 1e-9) << c.note;
  // Symmetric stations give what their mean ratio gives at both places.
  EXPECT_NEAR(localFactor({{GeoPoint{55, 0}, t, 1.3}, {GeoPoint{45, 0}, t, 1.1}}, here, t),
              localFactor({{GeoPoint{55, 0}, t, 1.2}, {GeoPoint{45, 0}, t, 1.2}}, here, t), 1e-12);
  // The pull falls smoothly with distance; one station 1,000 km off moves a
  // point less than half of its way.
  double last = localFactor({{here, t, 1.2}}, here, t);
  for (double lat : {52.0, 55.0, 59.0, 63.0}) {
    const double f = localFactor({{GeoPoint{lat, 0}, t, 1.2}}, here, t);
    EXPECT_LT(f, last) << lat;
    EXPECT_GT(f, 1) << lat;
    last = f;
  }
  EXPECT_LT(localFactor({{GeoPoint{59, 0}, t, 1.2}}, here, t), 1.1);
  // The nearer of two counts more.
  EXPECT_GT(localFactor({{GeoPoint{51, 0}, t, 1.2}, {GeoPoint{50, 10}, t, 0.8}}, here, t), 1);
}

TEST(SkyNowcast, TheCheckLeavesEachStationOutOfTheFitAndOfTheLocalCorrection) {
  const Params p = noon(100);
  std::vector<SkyReading> measured = asMeasured(170);
  measured[9].mufd *= 1.3;  // Kokubunji high, alone in its reach and not wild
  const SkyCheck c = leaveOneOut(p, skyModel(p, measured, SkyIndex::Flux));
  ASSERT_TRUE(c.ok);
  ASSERT_EQ(c.rows.size(), 12u);
  // The others fit 170 exactly, and no station is near it: it keeps the model's value.
  EXPECT_EQ(c.rows[9].effective, 170);
  EXPECT_EQ(c.rows[9].muf[2], c.rows[9].muf[1]);
  // The others take it into their fit.
  for (std::size_t i = 0; i < 12; ++i) {
    if (i == 9) continue;
    EXPECT_GT(c.rows[i].effective, 170) << c.rows[i].reading.code;
  }
}

TEST(SkyNowcast, LeftOutStationsComeCloserWithTheFitAndTheLocalCorrection) {
  const Params p = noon(100);  // the indices say 100; the sky says 170, and Europe 20 % more
  const SkyModel m = skyModel(p, asMeasured(170, 1.2), SkyIndex::Flux);
  const SkyCheck c = leaveOneOut(p, m);
  ASSERT_TRUE(c.ok);
  ASSERT_EQ(c.rows.size(), 12u);
  const auto& [alone, effective, both] = c.ways;
  EXPECT_GT(alone.medianErrorPct, 15);
  EXPECT_LT(effective.medianErrorPct, alone.medianErrorPct);
  EXPECT_LT(both.medianErrorPct, effective.medianErrorPct);
  EXPECT_GE(both.within15Pct, effective.within15Pct);
}

}  // namespace
}  // namespace orba
