// The field editors and the entry screens, driven by key scripts.
#include "tui/entry/entry_screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screen/script_backend.h"
#include "support/sample_params.h"
#include "tui/entry/field_editors.h"

namespace orba {
namespace {

struct Console {
  explicit Console(const std::string& keys = "") : backend(keys), screen(backend) { p = testing::scriptClockParams(); }
  ScriptBackend backend;
  Screen screen;
  Params p;
  MainState m;
};

struct DecimalCase {
  const char* what;
  const char* keys;
  int maxKeys;
  bool oneDecimal;
  double expected;
  std::size_t keysLeft;
};

TEST(DecimalField, KeySequences) {
  const DecimalCase kCases[] = {
      {"Enter keeps the present value", "\r", 2, true, 7, 0},
      {"hour field takes two keys: 12.5 stores 12, the rest is left", "12.5", 2, true, 12, 2},
      {"date fields end at the first digit after the point", "12.5", 4, true, 12.5, 0},
      {"solar fields do not end at the decimal", "1.25\r", 4, false, 1.25, 1},
      {"a leading point restarts the field", ".9\r", 2, true, 9, 0},
      {"a second point restarts the flux field", "1..120", 3, false, 120, 0},
      {"a letter restarts the field", "1a15", 2, false, 15, 0},
      {"a trailing point reads as a whole number", "8.\r", 3, false, 8, 0},
  };
  for (const auto& c : kCases) {
    Console k(c.keys);
    double v = decimalField(k.screen, k.p, DecimalField{15, c.maxKeys, 7, 0, 999, " range ", 49, c.oneDecimal});
    EXPECT_DOUBLE_EQ(v, c.expected) << c.what;
    EXPECT_EQ(k.backend.keysLeft(), c.keysLeft) << c.what;
  }
}

// The message was blanked from column 20 and left " Flux" in the message colours.
TEST(DecimalField, OutOfRangeMessageIsTakenAwayWithoutAFragment) {
  Console k("63\r362");
  double v = decimalField(k.screen, k.p,
                          DecimalField{6, 3, 100, 64, 362, " Flux must be 64 or greater, and less than 362. ", 50});
  EXPECT_EQ(v, 362);
  ASSERT_GE(k.backend.pauses.size(), 2u);
  EXPECT_EQ(k.backend.pauses[0], 3);
  EXPECT_EQ(k.screen.rowText(20), std::string(80, ' '));
  for (int col = 15; col <= 69; ++col) EXPECT_EQ(k.screen.at(20, col).bg, 7) << col;
}

TEST(DecimalField, DrawsMarkerAndPresentValue) {
  Console k("");
  EXPECT_THROW(decimalField(k.screen, k.p, DecimalField{9, 3, 47, 0, 300, "", 50}), InputEnded);
  EXPECT_EQ(k.screen.at(9, 46).ch, '#');
  EXPECT_EQ(k.screen.at(9, 46).fg, 31);
  EXPECT_EQ(k.screen.rowText(9).substr(47, 6), " 47   ");
  EXPECT_EQ(k.screen.at(9, 53).bg, 11 % 8) << "background 11 shows as its dark form";
}

struct PromptCase {
  const char* what;
  const char* keys;
  double expected;
  int beeps;
};

TEST(PromptField, KeySequences) {
  const PromptCase kCases[] = {
      {"Enter keeps the present value", "\r", 120, 0},          {"a minus sign first is taken", "-5\r", -5, 0},
      {"a minus sign after a digit is refused", "5-7\r", 7, 1}, {"a letter is refused", "x\r", 120, 1},
      {"six keys end the field", "500000", 500000, 0},
  };
  for (const auto& c : kCases) {
    Console k(c.keys);
    EXPECT_EQ(promptField(k.screen, 9, 61, 6, 8, 120), c.expected) << c.what;
    EXPECT_EQ(k.backend.beeps, c.beeps) << c.what;
  }
}

TEST(PowerScreen, OutOfRangeAndBadKeysAskAgain) {
  // 0, 600000 and -5 are refused by the range, 5- by the key check.
  Console k("0\r600000-5\r5-100\r\r\r\r\r\r\r");
  powerScreen(k.screen, k.p);
  EXPECT_EQ(k.p.POWER, 100);
  EXPECT_EQ(k.backend.beeps, 4);
  EXPECT_EQ(k.p.RBW, 2800);
  EXPECT_EQ(k.backend.keysLeft(), 0u);
}

TEST(PowerScreen, NoiseClassAndAntennas) {
  // Noise "XX" is refused, "qu" taken; the local antenna becomes a vertical
  // (no height asked), the remote stays a dipole at a new height.
  Console k("\r\rxx\rqu\rve\r\r75\r");
  powerScreen(k.screen, k.p);
  EXPECT_EQ(k.p.SPMODES, "******QU");
  EXPECT_EQ(k.p.NOISETEXT, "Quiet");
  EXPECT_FLOAT_EQ(k.p.MMNOISE, 53.6f);
  EXPECT_EQ(k.p.LANT, "VE");
  EXPECT_EQ(k.p.LANTTEXT, "Vertical");
  EXPECT_EQ(k.p.LANTHT, 50);
  EXPECT_EQ(k.p.RANT, "DI");
  EXPECT_EQ(k.p.RANTHT, 75);
  EXPECT_EQ(k.backend.beeps, 1);
  EXPECT_EQ(k.backend.keysLeft(), 0u);
}

TEST(PowerScreen, EmptyAnswersKeepBothAntennasAndAskTheirHeights) {
  Console k("\r\r\r\r\r\r\r");
  powerScreen(k.screen, k.p);
  EXPECT_EQ(k.p.LANT, "TH");
  EXPECT_EQ(k.p.RANT, "DI");
  EXPECT_EQ(k.backend.keysLeft(), 0u);
  EXPECT_NE(k.screen.rowText(18).find("Enter the required remote antenna height (ft) "), std::string::npos);
}

// ---- date and time ----

struct LeapCase {
  int year;
  int febDays;
  int doyOfMarch1;
};

TEST(DateTimeScreen, LeapYears) {
  constexpr LeapCase kCases[] = {{2000, 29, 61}, {1900, 28, 60}, {2100, 28, 60}, {2400, 29, 61}};
  for (auto c : kCases) {
    // D, Space, the year, February 29 (refused unless leap: then 28).
    std::string keys = " " + std::to_string(c.year) + "2\r29" + (c.febDays == 28 ? "28" : "") + "0\r0\r";
    Console k(keys);
    k.m.OPTKEY = "D";
    k.m.DTSTART = 1;
    dateTimeScreen(k.screen, k.p, k.m);
    EXPECT_EQ(k.p.DAY, c.febDays) << c.year;
    EXPECT_EQ(k.p.DAYSIN[2], c.febDays) << c.year;
    EXPECT_EQ(k.p.DOY, c.doyOfMarch1 - 1) << c.year;
    k.p.MONTH = 3;
    k.p.DAY = 1;
    completeDate(k.p);
    EXPECT_EQ(k.p.DOY, c.doyOfMarch1) << c.year;
  }
}

TEST(DateTimeScreen, RefusedDayShowsTheDaysOfTheMonth) {
  Console k(" 19002\r3028\r\r\r");
  k.m.OPTKEY = "D";
  k.m.DTSTART = 1;
  dateTimeScreen(k.screen, k.p, k.m);
  EXPECT_EQ(k.screen.rowText(20), std::string(80, ' '));  // the message is gone, all of it
  EXPECT_EQ(k.p.DAY, 28);
  EXPECT_EQ(k.p.DATETEXT, " 28 Feb 1900");
}

// A year of four keys ends by itself; the Enter typed after it confirms the
// year, as an Enter after a coordinate does: it kept the month and the next
// keys went to the day.
TEST(DateTimeScreen, AnEnterAfterAFieldThatEndedByItselfConfirmsIt) {
  Console k(" 2026\r12\r7\r\r\r");
  k.m.OPTKEY = "D";
  k.m.DTSTART = 1;
  dateTimeScreen(k.screen, k.p, k.m);
  EXPECT_EQ(k.p.YEAR, 2026);
  EXPECT_EQ(k.p.MONTH, 12);
  EXPECT_EQ(k.p.DAY, 7);
  EXPECT_EQ(k.backend.keysLeft(), 0u);
}

// Records row 20 whenever the screen is shown, so a timed message can be read
// before it is blanked again.
struct MessageBackend : ScriptBackend {
  using ScriptBackend::ScriptBackend;
  void present(const Screen& s) override {
    ScriptBackend::present(s);
    rows20.push_back(s.rowText(20));
  }
  std::vector<std::string> rows20;
};

// The date entry (D, then the keys the backend holds) from 31 Dec 1999 on
// the backend; returns the parameters it left.
Params dateEntryOn(ScriptBackend& backend) {
  Screen screen(backend);
  Params p;
  applyDefaults(p);
  resetCalendar(p);
  p.YEAR = 1999;
  p.MONTH = 12;
  p.DAY = 31;
  completeDate(p);
  MainState m;
  m.OPTKEY = "D";
  m.DTSTART = 1;
  dateTimeScreen(screen, p, m);
  return p;
}

// D, Space, Enter, 13: while the month's message stands the user types
// Enter 7 Enter. Those keys were typed at a screen showing the message, not
// the field: they are dropped, and the month drawn again with its marker
// takes what is typed once it is shown.
TEST(DateTimeScreen, KeysTypedWhileAMessageStandsAreNotTakenBlind) {
  struct FieldBackend : ScriptBackend {
    using ScriptBackend::ScriptBackend;
    void present(const Screen& s) override {
      ScriptBackend::present(s);
      screens.push_back(s.text());
      markers.push_back(s.at(9, 46).ch);
    }
    std::vector<std::string> screens;
    std::vector<int> markers;
  };
  FieldBackend backend(" \r138\r15\r\r\r");
  backend.typeDuringPause(1, "\r7\r");  // pause 0 follows the year, 1 is the month's message
  const Params p = dateEntryOn(backend);
  EXPECT_EQ(p.MONTH, 8);
  EXPECT_EQ(p.DAY, 15);
  EXPECT_EQ(backend.keysDiscarded, 3u);
  ASSERT_GE(backend.pauses.size(), 2u);
  EXPECT_EQ(backend.pauses[1], 3);
  // The month field is shown again, marker and present value, the message gone.
  bool redrawnBeforeTheEight = false;
  for (std::size_t i = 0; i < backend.screens.size(); ++i) {
    const std::string row9 = backend.screens[i].substr(8 * 81, 80);
    const std::string row20 = backend.screens[i].substr(19 * 81, 80);
    if (backend.markers[i] == '#' && row9.substr(47, 3) == " 12" && row20 == std::string(80, ' '))
      redrawnBeforeTheEight = true;
  }
  EXPECT_TRUE(redrawnBeforeTheEight);
}

TEST(DateTimeScreen, DayMessageKeepsItsOwnBlankBeforeTheNumber) {
  MessageBackend backend(" 19002\r3028\r\r\r");
  const Params p = dateEntryOn(backend);
  bool shown = false;
  for (const auto& row : backend.rows20) shown = shown || row.substr(14, 27) == " Days must be from 1 to  28";
  EXPECT_TRUE(shown);
}

struct ClockCase {
  const char* what;
  DateTime clock;
  int adjust;
  int year, month, day, hour;
};

TEST(DateTimeScreen, ClockAdjustmentCrossesMonthAndYearEnds) {
  const ClockCase kCases[] = {
      {"into the new year", {1999, 12, 31, 22, 30, 0}, 5, 2000, 1, 1, 3},
      {"back into a leap February", {2000, 3, 1, 2, 0, 0}, -5, 2000, 2, 29, 21},
      {"back into the old year", {2000, 1, 1, 0, 10, 0}, -24, 1999, 12, 31, 0},
      {"end of an ordinary February", {2001, 2, 28, 23, 0, 0}, 1, 2001, 3, 1, 0},
  };
  for (const auto& c : kCases) {
    Console k;
    k.backend.clock = c.clock;
    k.p.CLOCKADJ = int16(c.adjust);
    k.m.DTSTART = 0;
    dateTimeScreen(k.screen, k.p, k.m);
    EXPECT_EQ(k.p.YEAR, c.year) << c.what;
    EXPECT_EQ(k.p.MONTH, c.month) << c.what;
    EXPECT_EQ(k.p.DAY, c.day) << c.what;
    EXPECT_EQ(k.p.HR, c.hour) << c.what;
    EXPECT_EQ(k.p.MN, c.clock.minute) << c.what;
  }
}

TEST(DateTimeScreen, StartUpAtNewYearWithAdjustment) {
  Console k;
  k.p.CLOCKADJ = 5;
  k.m.DTSTART = 0;
  dateTimeScreen(k.screen, k.p, k.m);
  EXPECT_EQ(k.p.DATETEXT, " 1 Jan 2000");
  EXPECT_EQ(k.p.TIMETEXT, "03:30");
  EXPECT_EQ(k.p.DOY, 1);
  EXPECT_EQ(k.backend.presents, 0) << "no screen at start-up";
}

TEST(DateTimeScreen, DThenIGivesTheReferenceDate) {
  Console k("i");
  k.m.OPTKEY = "D";
  k.m.DTSTART = 1;
  dateTimeScreen(k.screen, k.p, k.m);
  EXPECT_EQ(k.p.DATETEXT, " 15 Dec 1963");
  EXPECT_EQ(k.p.TIMETEXT, "00:00");
  EXPECT_EQ(k.p.DOY, 349);
}

TEST(DateTimeScreen, DThenEnterTakesTheClock) {
  Console k("\r");
  k.p.YEAR = 1963;
  k.m.OPTKEY = "D";
  k.m.DTSTART = 1;
  dateTimeScreen(k.screen, k.p, k.m);
  EXPECT_EQ(k.p.DATETEXT, " 31 Dec 1999");
  EXPECT_EQ(k.p.TIMETEXT, "22:30");
  EXPECT_NE(k.screen.rowText(11).find("  To change date or time enter <SPACE>  "), std::string::npos);
}

TEST(DateTimeScreen, TEntersHourAndMinuteOnly) {
  Console k("7\r5\r");
  k.m.OPTKEY = "T";
  k.m.DTSTART = 1;
  dateTimeScreen(k.screen, k.p, k.m);
  EXPECT_EQ(k.p.TIMETEXT, "07:05");
  EXPECT_EQ(k.p.DATETEXT, " 31 Dec 1999");
  EXPECT_EQ(k.screen.rowText(15).substr(14, 6), " Hour ");
}

// ---- solar indices and frequency ----

struct SolarCase {
  const char* key;
  const char* keys;
  int flux, ssn, aIndex;
  float fr;
};

TEST(SolarScreen, OrdersAndDerivations) {
  const SolarCase kCases[] = {
      {"S", "362\r\r", 362, 300, 12, 14.2f}, {"S", "63\r64\r20\r", 64, 0, 20, 14.2f}, {"N", "0\r\r", 64, 0, 12, 14.2f},
      {"K", "\r5", 100, 47, 48, 14.2f},      {"F", "7.15", 100, 47, 12, 7.15f},
  };
  for (const auto& c : kCases) {
    Console k(c.keys);
    k.m.OPTKEY = c.key;
    solarScreen(k.screen, k.p, k.m);
    EXPECT_EQ(k.p.FLUX, c.flux) << c.key << " " << c.keys;
    EXPECT_EQ(k.p.SSN, c.ssn) << c.key << " " << c.keys;
    EXPECT_EQ(k.p.AINDEX, c.aIndex) << c.key << " " << c.keys;
    EXPECT_FLOAT_EQ(k.p.FR, c.fr) << c.key << " " << c.keys;
    EXPECT_EQ(k.backend.keysLeft(), 0u) << c.key << " " << c.keys;
  }
}

TEST(SolarScreen, NFirstShowsTheSunspotNumberOfTheFlux) {
  Console k("");
  k.p.SSN = 0;
  k.m.OPTKEY = "N";
  EXPECT_THROW(solarScreen(k.screen, k.p, k.m), InputEnded);
  EXPECT_EQ(k.screen.rowText(9).substr(47, 3), " 47");
}

// ---- coordinates ----

TEST(CoordinateScreen, LatitudeAndLongitudeChecks) {
  // 90 is refused, 89.9 ends at its decimal; 181 is refused; -100 for the
  // remote site mirrors the local 100 and moves to -99.9.
  Console k("90\r89.9181\r-100\r");
  coordinateScreen(k.screen, k.p, true, false);
  EXPECT_FLOAT_EQ(k.p.RLAT, 89.9f);
  EXPECT_NEAR(k.p.RLON, -99.9, 1e-5);
  EXPECT_EQ(k.p.LLAT, 40);
  EXPECT_EQ(k.backend.pauses.size(), 3u);  // two messages and the closing pause
  EXPECT_EQ(k.screen.rowText(12).substr(27, 17), " REMOTE LOCATION ");
}

// The latitude message was blanked from column 20 and left " La" behind.
TEST(CoordinateScreen, RangeMessagesAreTakenAwayWithoutAFragment) {
  for (const char* keys : {"90\r", "10\r181\r"}) {
    Console k(keys);
    EXPECT_THROW(coordinateScreen(k.screen, k.p, true, false), InputEnded);
    ASSERT_EQ(k.backend.pauses.size(), 1u) << keys;
    EXPECT_EQ(k.screen.rowText(19), std::string(80, ' ')) << keys;
    for (int col = 17; col <= 80; ++col) EXPECT_EQ(k.screen.at(19, col).bg, 7) << keys << " " << col;
  }
}

// The latitude ends by itself at its decimal; the Enter typed after it
// confirms the latitude and the longitude is still asked (R, Q, 35.7 Enter).
// The cursor stands where the typed text goes in each field.
TEST(CoordinateScreen, AnEnterAfterTheLatitudeEndedByItselfLeavesTheLongitudeToType) {
  struct CursorBackend : ScriptBackend {
    using ScriptBackend::ScriptBackend;
    void present(const Screen& s) override {
      ScriptBackend::present(s);
      if (s.cursorVisible()) places.push_back(s.row() * 100 + s.col());
    }
    std::vector<int> places;
  };
  CursorBackend backend("35.7\r-139.7");
  Screen screen(backend);
  Params p;
  applyDefaults(p);
  coordinateScreen(screen, p, true, false);
  EXPECT_FLOAT_EQ(p.RLAT, 35.7f);
  EXPECT_FLOAT_EQ(p.RLON, -139.7f);
  EXPECT_EQ(backend.keysLeft(), 0u);
  ASSERT_GE(backend.places.size(), 2u);
  EXPECT_EQ(backend.places.front(), 1728) << "the latitude's first key goes to column 28";
  EXPECT_NE(std::find(backend.places.begin(), backend.places.end(), 1740), backend.places.end())
      << "the longitude's first key goes to column 40";

  // A longitude asked again after its message takes an Enter at once.
  Console k("35.7\r181\r\r");
  coordinateScreen(k.screen, k.p, false, false);
  EXPECT_FLOAT_EQ(k.p.LLAT, 35.7f);
  EXPECT_EQ(k.p.LLON, 100);
}

TEST(CoordinateScreen, EmptyKeepsAndBadKeyRestarts) {
  Console k("4x-33.5\r\r");  // the first Enter confirms the latitude, the second keeps the longitude
  coordinateScreen(k.screen, k.p, false, true);
  EXPECT_FLOAT_EQ(k.p.LLAT, -33.5f);
  EXPECT_EQ(k.p.LLON, 100);
  EXPECT_EQ(k.screen.at(22, 19).bg, 7) << "the set-up menu's prompt is on the plain background";
}

}  // namespace
}  // namespace orba
