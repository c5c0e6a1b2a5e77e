// The decimal field and the prompt field: key-by-key numeric entry with echo.
#include "tui/entry/field_editors.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "screen/field_reader.h"
#include "screen/keys.h"
#include "settings/colours.h"
#include "text/number_format.h"

namespace orba {

// Fills from the cursor to the end of the row, and does nothing when the column is already past
// kCols. It relies on the column going beyond kCols after the last character.
void fillRow(Screen& s) {
  while (s.col() <= kCols) s.putChar(' ');
}

std::string lineInputOnLine(Screen& s, std::size_t maxLength) {
  s.print("? ");
  // A restarted entry and an empty one both come back as an empty string.
  return readField(s, lineKeys(s, maxLength)).value_or(std::string());
}

// Asks until the value lies within the limits, both included, so the caller never gets one outside
// them. The check also covers the present value when Enter accepts it: a present value out of
// range is refused like a typed one.
double decimalField(Screen& s, const Params& p, const DecimalField& f, bool* endedByItself) {
  // A copy, because it applies to the first attempt alone and is used up there.
  bool afterAutomaticEnd = f.afterAutomaticEnd;
  auto blankField = [&] {
    s.color(defaultColour(Role::FieldText), defaultColour(Role::Field));
    s.locate(f.row, 48);
    s.print(std::string(f.maxKeys + 3, ' '));
  };
  for (;;) {
    // Step 1: the marker and the present value.
    s.locate(f.row, 46);
    s.color(defaultColour(Role::Marker) + kBlink, defaultColour(Role::Page));
    s.print("#");
    blankField();
    s.locate(f.row, 48);
    s.print(freeNumberText(f.present));
    s.locate(f.row, f.echoColumn);  // the cursor where the typed text will stand

    FieldKeys keys;
    keys.maxKeys = std::size_t(std::max(f.maxKeys, 0));
    keys.firstKey = [&](int k) {
      s.locate(f.row, 46);  // the marker goes at the first key
      s.color(defaultColour(Role::Marker), defaultColour(Role::Page));
      s.print(" ");
      // Enter leaves the present value standing as the accepted one; another key clears it to make
      // room for the typing.
      if (k != kKeyEnter) blankField();
    };
    keys.takes = [](const std::string& typed, int k) { return isDigitKey(k) || isOnePoint(typed, k, true); };
    keys.echo = [&](const std::string& typed, int) {
      s.color(defaultColour(Role::FieldText), defaultColour(Role::Field));
      s.locate(f.row, f.echoColumn);
      s.print(typed);
    };
    if (f.oneDecimal) keys.endsAfter = endsAtFirstDecimal;
    keys.afterAutomaticEnd = std::exchange(afterAutomaticEnd, false);  // the field asked again takes an Enter
    const std::optional<std::string> entry = readField(s, keys, endedByItself);
    // The field was restarted, so the marker and the present value are drawn again.
    if (!entry) continue;
    const std::string& typed = *entry;

    double v = typed.empty() ? f.present : std::strtod(typed.c_str(), nullptr);
    if (v >= f.lowest && v <= f.highest) {
      s.color(p.CLR[Role::Label], p.CLR[Role::Page]);
      s.pause(0.4);
      return v;
    }
    s.locate(20, 15);
    s.color(defaultColour(Role::RefusalText), defaultColour(Role::Refusal));
    s.print(f.rangeMessage);
    s.pauseForMessage(3);
    // The message goes as a whole, from its first column on.
    s.locate(20, 15);
    s.color(defaultColour(Role::Label), defaultColour(Role::Page));
    s.print(std::string(std::max<std::size_t>(55, f.rangeMessage.size()), ' '));
  }
}

// Takes whole numbers with an optional leading minus, as the point is not among its keys; a
// present value with decimals can still be kept by Enter. It does not check a range, which is left
// to askPromptField.
double promptField(Screen& s, int row, int column, int maxKeys, int width, double present) {
  for (;;) {
    s.locate(row, column);
    s.print(std::string(width, ' '));
    s.locate(row, column + 1);
    FieldKeys keys;
    keys.maxKeys = std::size_t(std::max(maxKeys, 0));
    keys.takes = [](const std::string& typed, int k) { return isDigitKey(k) || isLeadingMinus(typed, k); };
    // A wrong key rings the bell and discards the digits typed so far; the loop then blanks the
    // field and starts again.
    keys.refused = Refusal::RestartWithBell;
    keys.echo = [&](const std::string& typed, int) {
      s.locate(row, column + 1);
      s.print(typed);
    };
    const std::optional<std::string> typed = readField(s, keys);
    if (!typed) continue;
    double v = typed->empty() ? present : leadingNumber(*typed);
    s.locate(row, column);
    s.number(v);
    return v;
  }
}

double askPromptField(Screen& s, const Params& p, int row, const std::string& first, const std::string& second,
                      int keys, int width, double present, double lo, double hi) {
  for (;;) {
    s.color(p.CLR[Role::Label], p.CLR[Role::Page]);
    s.locate(row, 9);
    s.print(first);
    s.locate(row + 1, 9);
    s.print(second);
    s.number(present);
    s.print("?");
    double v = promptField(s, row + 1, 61, keys, width, present);
    // A refused value is not kept: the next round shows the same present value in the prompt, and
    // Enter returns to it.
    if (v >= lo && v <= hi) return v;
    s.beep();
  }
}

}  // namespace orba
