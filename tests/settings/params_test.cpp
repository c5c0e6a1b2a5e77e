// Built-in defaults and the derived-value rules of the prediction parameters.
#include "settings/params.h"

#include <gtest/gtest.h>

#include "settings/colours.h"
#include "settings/site.h"

namespace orba {
namespace {

// Each pair is tried in both directions, so the rounding of one function must not push the other
// onto a neighbouring number.
TEST(Params, SunspotNumberAndFluxAreInversesAtTheLimits) {
  struct Case {
    int flux, ssn;
  };
  // Worked from the published fit flux = 63.75 + 0.728 R + 0.00089 R^2
  // solved for R: flux 150 is R 105.0, 222 is R 178.4.
  constexpr Case kCases[] = {{362, 300}, {222, 178}, {150, 105}, {100, 47}, {64, 0}};
  // At the low end R 0 gives 63.75, which rounds to 64, and 64 solved back gives about 0.34, which
  // rounds to 0. At the top R 300 gives 362.25, so 362.
  for (auto c : kCases) {
    EXPECT_EQ(ssnFromFlux(c.flux), c.ssn) << c.flux;
    EXPECT_EQ(fluxFromSsn(c.ssn), c.flux) << c.ssn;
  }
}

TEST(Params, AIndexFromKIndex) {
  constexpr int kA[10] = {0, 3, 7, 15, 27, 48, 80, 140, 240, 400};
  for (int k = 0; k <= 9; ++k) EXPECT_EQ(aIndexFromK(k), kA[k]);
}

// A tie goes to the even neighbour, so 2.5 gives 2 where rounding half up would give 3. Only exact
// ties are affected: 2.4999 is simply nearer to 2.
TEST(Params, CintRoundsHalfToEven) {
  EXPECT_EQ(CINT(2.5), 2);
  EXPECT_EQ(CINT(3.5), 4);
  EXPECT_EQ(CINT(-2.5), -2);
  EXPECT_EQ(CINT(2.4999), 2);
}

TEST(Params, SiteSeparation) {
  struct Case {
    float llat, llon, rlat, rlon, wantLlat, wantRlat, wantRlon;
  };
  // Two coordinates clash when their absolute values are equal, so 40 and -40 count as the same
  // latitude. The remote site gives way by 0.1; the local one moves only in the last row, where it
  // stands on a pole.
  const Case kCases[] = {
      {40, 100, 40, 0.1f, 40, 40.1f, 0.1f},       // same latitude moves north
      {40, 100, 51.5f, -100, 40, 51.5f, -99.9f},  // mirrored longitude
      {40, 100, -40, 5, 40, -39.9f, 5},           // mirrored latitude
      {89.9f, 100, 89.9f, 5, 89.9f, 89.8f, 5},    // 89.9 + 0.1 comes back to 89.9, equal again: 89.8
      {-90, 100, 10, 5, -89.9f, 10, 5},
  };
  for (auto c : kCases) {
    Params p;
    p.LLAT = c.llat;
    p.LLON = c.llon;
    p.RLAT = c.rlat;
    p.RLON = c.rlon;
    separateSites(p);
    EXPECT_FLOAT_EQ(p.LLAT, c.wantLlat) << c.llat << " " << c.rlat;
    // The moved values come from single-precision steps of 0.1, so a small tolerance is allowed.
    EXPECT_NEAR(p.RLAT, c.wantRlat, 1e-5) << c.llat << " " << c.rlat;
    EXPECT_NEAR(p.RLON, c.wantRlon, 1e-5) << c.llon << " " << c.rlon;
  }
}

TEST(Params, PlacingASiteMovesOnlyWhatTheLocationHolds) {
  Params p;
  p.LNAME = "Home";
  p.LTAG = " (W1)";
  p.LLAT = 40;
  p.LLON = 100;
  p.RNAME = "Far";
  p.RLAT = 10;
  p.RLON = 5;

  // A bare point keeps the name and tag; the sites are separated after it.
  Params q = p;
  // Works on a copy, so that the later parts of the test start again from the untouched p. The
  // remote latitude -40 mirrors the local 40 and therefore ends at -39.9.
  placeSite(q, Side::Remote, pointLocation(-40, 5));
  EXPECT_EQ(q.RNAME, "Far");
  EXPECT_NEAR(q.RLAT, -39.9f, 1e-5) << "the mirrored latitude steps off";
  EXPECT_EQ(q.LLAT, 40);

  // A name without a point (prefix Q) keeps the point as it stands.
  Location named;
  // No point is set on this location, so placeSite must leave both local coordinates alone while
  // it replaces name and tag.
  named.hasName = true;
  named.name = "Coordinates";
  named.tag = " (Q)";
  q = p;
  placeSite(q, Side::Local, named);
  EXPECT_EQ(q.LNAME, "Coordinates");
  EXPECT_EQ(q.LTAG, " (Q)");
  EXPECT_EQ(q.LLAT, 40);
  EXPECT_EQ(q.LLON, 100);

  // A local pole is brought in to the typed limit.
  q = p;
  // pointLocation alone carries no name, as the bare point above shows. hasName has to be set as
  // well before placeSite takes over the name and tag.
  Location pole = pointLocation(90, 0);
  pole.hasName = true;
  pole.name = "Pole";
  pole.tag = " (NP)";
  placeSite(q, Side::Local, pole);
  EXPECT_EQ(q.LNAME, "Pole");
  EXPECT_FLOAT_EQ(q.LLAT, 89.9f);
  EXPECT_EQ(q.RNAME, "Far");
}

TEST(Params, FrequencyIsTruncatedToThreeDecimals) {
  // Cut, not rounded: rounding would make this 14.3.
  EXPECT_FLOAT_EQ(truncateFrequency(14.2999), 14.299f);
  EXPECT_FLOAT_EQ(truncateFrequency(14.2), 14.2f);
  EXPECT_FLOAT_EQ(truncateFrequency(7.0), 7.0f);
  // In single precision 14.2 is stored as about 14.1999998, so plainly cutting its thousandfold
  // would give 14.199. Running a stored frequency through the function again must not lose a step
  // in this way; 21.345 also lies just below its decimal value.
  EXPECT_FLOAT_EQ(truncateFrequency(14.2f), 14.2f);  // a kept single-precision value stays as it is
  EXPECT_FLOAT_EQ(truncateFrequency(21.345f), 21.345f);
}

TEST(Params, DatesLeapYearsAndTexts) {
  struct Case {
    int y, m, d;
    int leap, doy;
    const char* text;
  };
  // The century years test the full leap rule: 1900 and 2100 are common years, 2000 and 2400 are
  // leap years. The first of March is day 31 + 29 + 1 = 61 in a leap year and 60 otherwise; 15
  // December 1963 is 334 + 15 = 349.
  constexpr Case kCases[] = {
      {2000, 3, 1, 1, 61, " 1 Mar 2000"}, {1900, 3, 1, 0, 60, " 1 Mar 1900"},     {2100, 3, 1, 0, 60, " 1 Mar 2100"},
      {2400, 3, 1, 1, 61, " 1 Mar 2400"}, {1963, 12, 15, 0, 349, " 15 Dec 1963"}, {2024, 2, 29, 1, 60, " 29 Feb 2024"},
  };
  for (auto c : kCases) {
    Params p;
    // The calendar is reset before the date is filled in, and completeDate comes last because it
    // derives the leap flag, day of the year and both texts from these fields.
    resetCalendar(p);
    p.YEAR = int16(c.y);
    p.MONTH = int16(c.m);
    p.DAY = int16(c.d);
    p.HR = 7;
    p.MN = 5;
    completeDate(p);
    EXPECT_EQ(p.LEAP, c.leap) << c.y;
    // DAYSIN is indexed by month number from 1, so entry 2 is February.
    EXPECT_EQ(p.DAYSIN[2], 28 + c.leap) << c.y;
    EXPECT_EQ(p.DOY, c.doy) << c.y;
    EXPECT_EQ(p.DATETEXT, c.text);
    EXPECT_EQ(p.TIMETEXT, "07:05");
  }
}

TEST(Params, ClockAdjustmentMovesTheDateAcrossMonthAndYearEnds) {
  struct Case {
    int adj;
    int y, m, d, h, mi;
    int wy, wm, wd, wh;
  };
  // The first row is 22:30 plus 5 hours, which is 27:30 and so 03:30 on the next day, here in a
  // new year. The second is 01:00 less 5 hours, 20:00 on the day before, which is 29 February as
  // 2000 is a leap year. An adjustment of 24 moves the date by one day and keeps the hour.
  constexpr Case kCases[] = {
      {5, 1999, 12, 31, 22, 30, 2000, 1, 1, 3},  {-5, 2000, 3, 1, 1, 0, 2000, 2, 29, 20},
      {-3, 2001, 1, 1, 0, 15, 2000, 12, 31, 21}, {24, 2023, 2, 28, 10, 0, 2023, 3, 1, 10},
      {0, 2023, 6, 15, 12, 0, 2023, 6, 15, 12},
  };
  for (auto c : kCases) {
    Params p;
    resetCalendar(p);
    p.CLOCKADJ = int16(c.adj);
    clockValues(p, c.y, c.m, c.d, c.h, c.mi);
    EXPECT_EQ(p.YEAR, c.wy) << c.adj;
    EXPECT_EQ(p.MONTH, c.wm) << c.adj;
    EXPECT_EQ(p.DAY, c.wd) << c.adj;
    EXPECT_EQ(p.HR, c.wh) << c.adj;
    // The adjustment is in whole hours, so the minute comes through unchanged.
    EXPECT_EQ(p.MN, c.mi) << c.adj;
  }
}

TEST(Params, BuiltInDefaults) {
  Params p;
  // Given a value beforehand, to show that applyDefaults does not touch it.
  p.PVAR = 100;
  applyDefaults(p);
  EXPECT_EQ(p.PVAR, 100);  // not a stored default
  EXPECT_EQ(p.LNAME, "Your Call");
  EXPECT_EQ(p.RTAG, " (G)");
  EXPECT_FLOAT_EQ(p.RLON, 0.1f);
  EXPECT_EQ(p.SPMODES, "******RE");
  EXPECT_EQ(p.REMLIST[1], "W1");
  EXPECT_EQ(p.REMLIST[15], "KH6");
  EXPECT_EQ(p.LOCNOISE[24], 24);
  EXPECT_EQ(p.CLR[15], 15);
}

TEST(ParamsModes, StoredCodesReadAsTheirModes) {
  struct Case {
    const char* PMODE;
    Presentation presentation;
  };
  constexpr Case kPresentations[] = {{"N", Presentation::SignalNoiseChart},
                                     {"S", Presentation::SignalChart},
                                     {"B", Presentation::BandOpenings},
                                     {"C", Presentation::SingleCalculation},
                                     {"", Presentation::SignalNoiseChart}};
  Params p;
  for (auto c : kPresentations) {
    p.PMODE = c.PMODE;
    EXPECT_EQ(p.presentation(), c.presentation) << c.PMODE;
    // An empty code reads as the signal-to-noise chart, but setting that presentation stores N, so
    // the empty row cannot make the round trip.
    if (*c.PMODE == '\0') continue;
    p.setPresentation(c.presentation);
    EXPECT_EQ(p.PMODE, c.PMODE);
  }

  struct Special {
    const char* SPMODES;
    bool antipodean, chordal, longPath;
    const char* noise;
  };
  // Eight characters in four pairs: XA, XC and XL at their own places switch a mode on, stars
  // leave it off, and the last pair is the site noise. A bare two-letter text is too short to hold
  // the noise in its place and reads as none.
  constexpr Special kSpecial[] = {{"******RE", false, false, false, "RE"}, {"XA****QU", true, false, false, "QU"},
                                  {"**XC**RU", false, true, false, "RU"},  {"****XLVE", false, false, true, "VE"},
                                  {"XAXCXLUR", true, true, true, "UR"},    {"RE", false, false, false, ""}};
  for (auto c : kSpecial) {
    p.SPMODES = c.SPMODES;
    EXPECT_EQ(p.antipodean(), c.antipodean) << c.SPMODES;
    EXPECT_EQ(p.chordalHop(), c.chordal) << c.SPMODES;
    EXPECT_EQ(p.longPath(), c.longPath) << c.SPMODES;
    EXPECT_EQ(p.siteNoise(), c.noise) << c.SPMODES;
  }

  struct Units {
    int16 PVAR;
    bool decibels;
    Listing listing;
  };
  // One number serves two questions: 1 and 2 choose the listing, and anything above 50 means
  // decibels. The rows 50 and 51 fix that border.
  constexpr Units kUnits[] = {{0, false, Listing::None},  {1, false, Listing::Screen}, {2, false, Listing::Printer},
                              {50, false, Listing::None}, {51, true, Listing::None},   {100, true, Listing::None}};
  for (auto c : kUnits) {
    p.PVAR = c.PVAR;
    EXPECT_EQ(p.decibels(), c.decibels) << c.PVAR;
    EXPECT_EQ(p.listing(), c.listing) << c.PVAR;
  }

  struct Gain {
    const char* GAINMODE;
    GainMode mode;
    double dB;
  };
  // The last row has a leading space and D as the exponent letter: 1D1 is 1 times ten to the
  // first, 10 dB.
  const Gain kGains[] = {{"INT", GainMode::Antennas, 0},
                         {"ISO", GainMode::Isotropic, 0},
                         {"12.5", GainMode::UserTotal, 12.5},
                         {"-9.9", GainMode::UserTotal, -9.9},
                         {" 1D1", GainMode::UserTotal, 10}};
  for (auto c : kGains) {
    p.GAINMODE = c.GAINMODE;
    EXPECT_EQ(p.gainMode(), c.mode) << c.GAINMODE;
    if (c.mode == GainMode::UserTotal) { EXPECT_DOUBLE_EQ(p.userGain(), c.dB) << c.GAINMODE; }
  }
}

TEST(ParamsModes, SettingASpecialModeKeepsTheOthersAndChordalHopEndsTheLongPath) {
  Params p;
  p.SPMODES = "****XLQU";
  p.setAntipodean(true);
  EXPECT_EQ(p.SPMODES, "XA**XLQU");
  // Switching the chordal hop on clears the XL pair. The rule works one way only: setLongPath
  // below leaves XC standing, and switching the chordal hop off leaves XL standing.
  p.setChordalHop(true);
  EXPECT_EQ(p.SPMODES, "XAXC**QU");
  p.setLongPath(true);  // the command line may ask for both
  EXPECT_EQ(p.SPMODES, "XAXCXLQU");
  p.setChordalHop(false);
  p.setAntipodean(false);
  EXPECT_EQ(p.SPMODES, "****XLQU");
  p.SPMODES = "RE";  // only the site noise code: the off pairs are added
  p.setAntipodean(true);
  EXPECT_EQ(p.SPMODES, "XA****RE");
}

// Every role has its own place in the default table, and an entry of the
// palette; roles that share an entry remain different roles.
TEST(ColourRoles, OneRowPerRoleOntoTheSixteenEntries) {
  for (const RoleColour& r : kRoleColours) {
    EXPECT_GE(slotOf(r.role), 0u);
    EXPECT_LT(slotOf(r.role), 16u);
  }
  EXPECT_NE(Role::Value, Role::Contrast);
  EXPECT_NE(Role::Value, Role::RatingNone);
  EXPECT_EQ(slotOf(Role::Value), slotOf(Role::RatingNone));
  // The table is filled in reverse, so entry k holds 15 - k, which is not equal to k for any whole
  // k. A lookup that ignored the table and gave the default entry would therefore fail.
  ColourTable table{};
  for (int k = 0; k < 16; ++k) table[k] = std::int16_t(15 - k);
  EXPECT_EQ(table[Role::Label], 15 - kBlue);     // read through the table
  EXPECT_EQ(defaultColour(Role::Label), kBlue);  // past it
}

}  // namespace
}  // namespace orba
