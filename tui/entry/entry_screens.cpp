// The entry screens of the main menu. Each writes a value into the parameters
// as soon as it is accepted.
#include "tui/entry/entry_screens.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "screen/field_reader.h"
#include "screen/keys.h"
#include "settings/colours.h"
#include "settings/param_rules.h"
#include "settings/site.h"
#include "text/number_format.h"
#include "text/text_helpers.h"
#include "tui/entry/field_editors.h"
#include "tui/header.h"

namespace orba {

namespace {

// Uses the default colours, not the table in p.CLR, as decimalField does for its fields, so label
// and field match whatever colours the user has set.
void label(Screen& s, int row, int col, const std::string& text) {
  s.locate(row, col);
  s.color(defaultColour(Role::BarText), defaultColour(Role::Bar));
  s.print(text);
}

void clockDate(Screen& s, Params& p) {
  // The clock is read once, so the date and the time belong to the same moment even when midnight
  // passes.
  DateTime t = s.now();
  clockValues(p, t.year, t.month, t.day, t.hour, t.minute);
}

void dateTimeEntry(Screen& s, Params& p, bool fromYear) {
  s.color(defaultColour(Role::Label), defaultColour(Role::Page));
  // Clears rows 10 to 13 from column 15 to 59, which covers the question box that dateTimeScreen
  // draws in columns 18 to 57. It must come before the labels, as the one for the day stands in
  // row 12.
  for (int r = 10; r <= 13; ++r) {
    s.locate(r, 15);
    s.print(std::string(45, ' '));
  }
  label(s, 6, 15, " Year ");
  label(s, 9, 15, " Month ");
  label(s, 12, 15, " Day   ");
  label(s, 15, 15, " Hour ");
  label(s, 18, 15, " Minute ");
  label(s, 22, 15, " Enter values as requested. <CR> accepts initial display. ");

  // A field that ended by itself moves on; an Enter typed next confirms it.
  bool ended = false;
  // The variable ended carries over from field to field: its value goes in by copy as the previous
  // field's ending, and decimalField then overwrites it with this field's own.
  auto field = [&](int row, int keys, double present, const ParamRule& r) {
    return decimalField(s, p, DecimalField{row, keys, present, r.low, r.high, r.message, 49, true, ended}, &ended);
  };
  if (fromYear) {
    p.YEAR = CINT(field(6, 4, p.YEAR, kYearRule));
    completeDate(p);  // leap flag and DAYSIN(2) for the day's range
    p.MONTH = CINT(field(9, 2, p.MONTH, kMonthRule));
    // The day's top is that of the month, and its message ends with it.
    const int days = p.DAYSIN[p.MONTH];
    // A day kept from before is checked too: with 31 present and a 30-day month chosen, Enter
    // alone is refused and the day is asked again.
    p.DAY = CINT(decimalField(s, p,
                              DecimalField{12, 2, double(p.DAY), kDayRule.low, double(days),
                                           kDayRule.message + freeNumberText(days), 49, true, ended},
                              &ended));
  }
  p.HR = int16(std::trunc(field(15, 2, p.HR, kHourRule)));
  p.MN = int16(std::trunc(field(18, 2, p.MN, kMinuteRule)));
  // Needed again because the month, day, hour and minute were stored after the first call, and the
  // entry of time alone has made no call yet.
  completeDate(p);
}

}  // namespace

void dateTimeScreen(Screen& s, Params& p, const MainState& m) {
  // Done before the branches, so that the clock, the typed entry and the fixed date all start from
  // a reset calendar.
  resetCalendar(p);
  if (m.DTSTART == 0) {
    clockDate(s, p);
    return;
  }
  showHeader(s, p);
  if (m.OPTKEY == "T") {
    dateTimeEntry(s, p, false);
    return;
  }
  s.color(defaultColour(Role::BarText), defaultColour(Role::Bar));
  s.locate(10, 18);
  s.print(std::string(40, ' '));
  s.locate(11, 18);
  s.print("  To change date or time enter <SPACE>  ");
  s.locate(12, 18);
  s.print("    to accept DOS values enter <CR>     ");
  s.locate(13, 18);
  s.print(std::string(40, ' '));
  s.color(p.CLR[Role::Label], p.CLR[Role::Page]);
  int k = upperKey(s.key());
  if (k == ' ') {
    dateTimeEntry(s, p, true);
  } else if (k == 'I') {
    p.YEAR = 1963;
    p.MONTH = 12;
    p.DAY = 15;
    p.HR = 0;
    p.MN = 0;
    // The five values are set directly here, so the values derived from them must be brought up to
    // date by hand.
    completeDate(p);
  } else {
    clockDate(s, p);
  }
}

// All five labels are drawn whatever the option, but only the fields of the chosen one are asked.
// "F", "N" and "K" are tested by name, and any other key takes the flux and A index branch.
void solarScreen(Screen& s, Params& p, const MainState& m) {
  showHeader(s, p);
  label(s, 6, 15, " 10.7 cm Solar Flux  ");
  label(s, 9, 15, " Sunspot Number      ");
  label(s, 12, 15, " Ionospheric A Index ");
  label(s, 15, 15, " Ionospheric K Index ");
  label(s, 18, 15, " Frequency MHz       ");
  label(s, 22, 15, " Enter values as requested. <CR> accepts initial display. ");

  bool ended = false;  // as on the date screen
  auto field = [&](int row, int keys, double present, const ParamRule& r) {
    return decimalField(s, p, DecimalField{row, keys, present, r.low, r.high, r.message, 50, false, ended}, &ended);
  };
  auto flux = [&] {
    p.FLUX = CINT(field(6, 3, p.FLUX, kFluxRule));
    // Flux and sunspot number describe the same activity, so entering one replaces the other; the
    // "N" branch does it in the opposite direction.
    p.SSN = ssnFromFlux(p.FLUX);
  };
  auto aIndex = [&] { p.AINDEX = CINT(field(12, 3, p.AINDEX, kAIndexRule)); };

  const std::string& key = m.OPTKEY;
  if (key == "F") {
    p.FR = truncateFrequency(field(18, 4, p.FR, kFrequencyRule));
  } else if (key == "N") {
    // Brings the number in line with the stored flux first, so that the present value shown in the
    // field, which Enter accepts, fits it.
    p.SSN = ssnFromFlux(p.FLUX);
    p.SSN = CINT(field(9, 3, p.SSN, kSsnRule));
    p.FLUX = fluxFromSsn(p.SSN);
    aIndex();
  } else if (key == "K") {
    flux();
    p.KINDEX = CINT(field(15, 1, p.KINDEX, kKIndexRule));
    // The A index is not asked with this option but derived from the K index just entered.
    p.AINDEX = aIndexFromK(p.KINDEX);
  } else {
    flux();
    aIndex();
  }
}

namespace {

// Reads one coordinate: digits, "-" first, one "." (first allowed), ending at
// the first digit after the point. Returns false when a key restarts the field.
// endedByItself says whether the accepted entry ended without an Enter.
bool coordinateKeys(Screen& s, const Params& p, int col, int blanks, int maxKeys, bool afterAutomaticEnd,
                    std::string& typed, bool& endedByItself) {
  s.color(p.CLR[Role::FieldText], p.CLR[Role::Field]);
  // The blanks start one column before the typed text. For the latitude they fill columns 27 to 33
  // while five keys, as in "-45.5", take 28 to 32; for the longitude they fill 39 to 46 and six
  // keys take 40 to 45.
  s.locate(17, col);
  s.print(std::string(blanks, ' '));
  s.locate(17, col + 1);
  FieldKeys keys;
  // A negative count cast to an unsigned size would become huge, so it is held at 0.
  keys.maxKeys = std::size_t(std::max(maxKeys, 0));
  keys.afterAutomaticEnd = afterAutomaticEnd;
  keys.takes = [](const std::string& t, int k) { return isDigitKey(k) || isLeadingMinus(t, k) || isOnePoint(t, k); };
  keys.echo = [&](const std::string& t, int) {
    s.locate(17, col + 1);
    s.print(t);
  };
  keys.endsAfter = endsAtFirstDecimal;
  const std::optional<std::string> entry = readField(s, keys, &endedByItself);
  // An empty text has two meanings, a restarted field or Enter alone, so callers must look at the
  // return value before they use it.
  typed = entry.value_or(std::string());
  return entry.has_value();
}

void coordinateLayout(Screen& s, const Params& p, bool remote, bool fromSetup) {
  s.locate(12, 28);
  s.color(p.CLR[Role::BarText], p.CLR[Role::Bar]);
  s.print(remote ? " REMOTE LOCATION " : " LOCAL LOCATION ");
  s.color(p.CLR[Role::FieldText], p.CLR[Role::Field]);
  s.locate(14, 25);
  s.print(" Latitude    Longitude ");
  s.locate(15, 25);
  s.print(" South -ve   East -ve  ");
  // Only the colours of the instruction line depend on the screen underneath.
  if (fromSetup)
    s.color(p.CLR[Role::Label], p.CLR[Role::Page]);
  else
    s.color(p.CLR[Role::BarText], p.CLR[Role::Bar]);
  s.locate(22, 18);
  s.print(" Enter values as requested. <CR> to skip. ");
}

// The rule's message between two blanks; taken away as a whole afterwards.
void coordinateMessage(Screen& s, const Params& p, const ParamRule& r) {
  s.locate(19, 17);
  s.color(p.CLR[Role::RefusalText], p.CLR[Role::Refusal]);
  s.print(std::string(" ") + r.message + " ");
  s.pauseForMessage(3);
  s.locate(19, 17);
  s.color(p.CLR[Role::Label], p.CLR[Role::Page]);
  s.print(std::string(kCols + 1 - 17, ' '));
}

}  // namespace

void coordinateScreen(Screen& s, Params& p, bool remote, bool fromSetup) {
  // Both values are held in locals and reach the parameters together at the end, so the site never
  // has a new latitude with an old longitude.
  float lat = remote ? p.RLAT : p.LLAT;
  float lon = remote ? p.RLON : p.LLON;
  std::string typed;
  // A latitude that ended by itself (at its decimal or its fifth key) is
  // often followed by the Enter the user meant for it: the longitude, when
  // it is first asked, drops an Enter typed as its very first key.
  bool latitudeEndedByItself = false, ended = false;
  for (;;) {
    // Drawn on each attempt, so the layout is complete again after a refused or restarted
    // latitude.
    coordinateLayout(s, p, remote, fromSetup);
    if (!coordinateKeys(s, p, 27, 7, 5, false, typed, latitudeEndedByItself)) continue;
    // Enter alone keeps the present value, which is not shown on the screen, and that value passes
    // the same range check.
    float v = typed.empty() ? lat : float(leadingNumber(typed));
    if (!kLatitudeRule.holds(v)) {
      coordinateMessage(s, p, kLatitudeRule);
      continue;
    }
    lat = v;
    break;
  }
  for (;;) {
    // The flag is taken and cleared in one step. After "45.5" the latitude ends by itself and a
    // following Enter is dropped; on a second attempt at the longitude Enter counts again and
    // keeps the present value.
    const bool dropFirstEnter = std::exchange(latitudeEndedByItself, false);
    if (!coordinateKeys(s, p, 39, 8, 6, dropFirstEnter, typed, ended)) continue;
    float v = typed.empty() ? lon : float(leadingNumber(typed));
    if (!kLongitudeRule.holds(v)) {
      coordinateMessage(s, p, kLongitudeRule);
      continue;
    }
    lon = v;
    break;
  }
  s.color(p.CLR[Role::Label], p.CLR[Role::Page]);
  s.pause(0.5);
  placeSite(p, remote ? Side::Remote : Side::Local, pointLocation(lat, lon));
}

namespace {

// The message stays on the screen after the pause; the caller clears the row, as it knows what
// else stands there.
void invalidEntry(Screen& s, const Params& p, int row) {
  s.locate(row, 16);
  s.color(p.CLR[Role::Warning], p.CLR[Role::Page]);
  s.print("Invalid entry .... Please re-enter");
  s.beep();
  s.pauseForMessage(2);
  s.color(p.CLR[Role::Label], p.CLR[Role::Page]);
}

// One antenna: the code question, then the height for a dipole or a beam.
void antennaEntry(Screen& s, Params& p, bool remote) {
  // One antenna takes five rows, up to row + 4 for the height: 8 to 12 for the local one and 15 to
  // 19 for the remote one, so both stay visible.
  const int row = remote ? 15 : 8;
  // References into the parameters, so the assignments below store the answer at once for the side
  // chosen.
  std::string& code = remote ? p.RANT : p.LANT;
  std::string& text = remote ? p.RANTTEXT : p.LANTTEXT;
  float& height = remote ? p.RANTHT : p.LANTHT;
  for (;;) {
    s.color(p.CLR[Role::Label], p.CLR[Role::Page]);
    s.locate(row, 9);
    s.print(remote ? "The Remote antenna presently specified is :          "
                   : "The Local antenna presently specified is :           ");
    s.print(code);
    s.locate(row + 1, 9);
    s.print("Enter two-letter mnemonic, or <CR> to accept       ");
    std::string answer = upper(s.lineInput(20));
    // An accepted code is looked up like a typed one, so the loop ends only with a code that has a
    // text.
    if (answer.empty()) answer = code;
    std::string t = antennaText(answer);
    if (!t.empty()) {
      code = answer;
      text = t;
      break;
    }
    invalidEntry(s, p, row + 2);
    s.locate(row + 2, 1);
    s.print(std::string(kCols, ' '));
    // The prompt's 51 characters from column 9 end in column 59, so this removes the refused
    // answer and leaves the prompt.
    s.locate(row + 1, 60);
    s.print(std::string(kCols - 59, ' '));
  }
  // A vertical is not asked for a height, and the stored height stays as it was.
  if (code == "VE") return;
  const std::string side = remote ? "remote" : "local";
  height =
      float(askPromptField(s, p, row + 3, "Enter the required " + side + " antenna height (ft) ",
                           kAntennaHeightRule.message, 3, 8, height, kAntennaHeightRule.low, kAntennaHeightRule.high));
}

}  // namespace

void powerScreen(Screen& s, Params& p) {
  showHeader(s, p);
  p.POWER = float(askPromptField(s, p, 8, "Enter the power of the remote transmitter (Watts) ", kPowerRule.message, 6,
                                 8, p.POWER, kPowerRule.low, kPowerRule.high));
  p.RBW = CINT(askPromptField(s, p, 11, "Enter the required local receiver bandwidth (Hz) ", kBandwidthRule.message, 5,
                              8, p.RBW, kBandwidthRule.low, kBandwidthRule.high));
  for (;;) {
    s.color(p.CLR[Role::Label], p.CLR[Role::Page]);
    s.locate(14, 9);
    s.print("Specify the local receiver ambient noise level ---");
    s.locate(15, 9);
    s.print("--- URban, REsidential, RUral, QUiet or VEry quiet; ");
    s.locate(17, 9);
    s.print("The present site noise configuration is  :            ");
    s.print(p.siteNoise());
    s.locate(18, 9);
    s.print("Enter two-letter mnemonic, or <CR> to accept        ");
    std::string answer = upper(s.lineInput(16));
    // The order matters: an empty answer keeps the present class and is not passed to
    // applyNoiseClass, whose false result means the mnemonic was not accepted.
    if (answer.empty() || applyNoiseClass(p, answer)) break;
    invalidEntry(s, p, 19);
    s.locate(19, 9);
    s.print(std::string(45, ' '));
    // This prompt is one character longer than that of the antennas, so the answer starts in
    // column 61.
    s.locate(18, 61);
    s.print(std::string(kCols - 60, ' '));
  }

  showHeader(s, p);
  s.locate(6, 9);
  s.print("Antennas may be VErticals, DIpoles or THree element beams ");
  antennaEntry(s, p, false);
  antennaEntry(s, p, true);
  s.pause(0.4);
}

}  // namespace orba
