// The decimal field and the prompt field: key-by-key numeric entry with echo.
#include "settings/field_editors.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "screen/format.h"
#include "screen/keys.h"

namespace orba {

namespace {
bool isDigit(int k) { return k >= '0' && k <= '9'; }
}  // namespace

// Scans blanks, one sign, digits and at most one point, then converts just that stretch:
// "-12.5abc" gives -12.5, and "1e5" gives 1 because the scan stops at the "e". Without a digit, as
// in "" or "-", the result is 0.
double leadingNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::size_t start = i;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  bool digits = false;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    ++i;
    digits = true;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      ++i;
      digits = true;
    }
  }
  if (!digits) return 0;
  return std::strtod(text.substr(start, i - start).c_str(), nullptr);
}

// Relies on putChar moving the column on; writes nothing when the cursor already stands past
// kCols.
void fillRow(Screen& s) {
  while (s.col() <= kCols) s.putChar(' ');
}

std::string lineInputOnLine(Screen& s, std::size_t maxLength) {
  s.print("? ");
  std::string line;
  // Taken after the "? ", so this is the first character's cell, and every later position is col
  // plus the line's length.
  const int row = s.row(), col = s.col();
  bool wasVisible = s.cursorVisible();
  s.showCursor(true);
  for (;;) {
    int k = s.key();
    if (k == kKeyEnter) break;
    if (k == kKeyBackspace) {
      if (!line.empty()) {
        line.pop_back();
        s.locate(row, col + int(line.size()));
        s.putChar(' ');
        // Writing the blank moved the cursor on, so it is put back for the next character.
        s.locate(row, col + int(line.size()));
      }
      continue;
    }
    if (k == kKeyUnknown) {  // a letter outside ASCII, or a navigation key: refused, the line kept
      s.beep();
      continue;
    }
    // The next character lands at col + line.size(): with col 78 and 80 columns, three fit.
    // Further keys are dropped without a beep.
    if (k >= 32 && k < 127 && line.size() < maxLength && col + int(line.size()) <= kCols) {
      line.push_back(char(k));
      s.putChar(std::uint8_t(k));
    }
  }
  s.showCursor(wasVisible);
  return line;
}

// Loops until a value lies within lowest to highest. Enter alone keeps the present value, which
// must pass the same check; a refused key, Backspace included, discards what was typed and starts
// over.
double decimalField(Screen& s, const Params& p, const DecimalField& f) {
  auto blankField = [&] {
    s.color(kBrightWhite, kLightCyan);
    s.locate(f.row, 48);
    s.print(std::string(f.maxKeys + 3, ' '));
  };
  for (;;) {
    // Step 1: the marker and the present value.
    s.locate(f.row, 46);
    s.color(kBrightWhite + kBlink, kWhite);
    s.print("#");
    blankField();
    s.locate(f.row, 48);
    s.print(freeNumberText(f.present));

    std::string typed;
    bool restart = false;
    // The entry also ends without Enter once maxKeys keys are in.
    for (int n = 0; n < f.maxKeys; ++n) {
      int k = s.key();
      if (n == 0) {
        s.locate(f.row, 46);
        s.color(kBrightWhite, kWhite);
        s.print(" ");
        if (k != kKeyEnter) blankField();
      }
      if (k == kKeyEnter) break;
      // Looked up before this key is added, so with oneDecimal the point itself does not end the
      // entry but the digit after it does: "14.2" is complete at the 2.
      bool hasPoint = typed.find('.') != std::string::npos;
      bool ok = isDigit(k) || (k == '.' && !typed.empty() && !hasPoint);
      if (!ok) {
        restart = true;
        break;
      }
      typed.push_back(char(k));
      s.color(kBrightWhite, kLightCyan);
      s.locate(f.row, f.echoColumn);
      s.print(typed);
      if (f.oneDecimal && hasPoint && isDigit(k)) break;
    }
    if (restart) continue;

    double v = typed.empty() ? f.present : std::strtod(typed.c_str(), nullptr);
    if (v >= f.lowest && v <= f.highest) {
      s.color(p.CLR[Role::Label], p.CLR[Role::Page]);
      s.pause(0.4);
      return v;
    }
    s.locate(20, 15);
    s.color(kBrightWhite, kMagenta);
    s.print(f.rangeMessage);
    s.pause(3);
    // The message goes as a whole, from its first column on.
    s.locate(20, 15);
    s.color(kBlue, kWhite);
    // At least 55 blanks, more for a longer message, so no tail of it stays on the row.
    s.print(std::string(std::max<std::size_t>(55, f.rangeMessage.size()), ' '));
  }
}

// Takes whole numbers with an optional leading minus and checks no range; that is left to the
// caller. Any other key beeps and empties the field.
double promptField(Screen& s, int row, int column, int maxKeys, int width, double present) {
  for (;;) {
    s.locate(row, column);
    s.print(std::string(width, ' '));
    std::string typed;
    bool restart = false;
    for (int n = 0; n < maxKeys; ++n) {
      int k = s.key();
      if (k == kKeyEnter) break;
      if (isDigit(k) || (k == '-' && typed.empty())) {
        typed.push_back(char(k));
        s.locate(row, column + 1);
        s.print(typed);
        continue;
      }
      s.beep();
      restart = true;
      break;
    }
    if (restart) continue;
    // A lone "-" counts as typed and reads as 0, not as the present value.
    double v = typed.empty() ? present : leadingNumber(typed);
    s.locate(row, column);
    s.number(v);
    return v;
  }
}

// Puts the question again, after a beep, until promptField returns a value from lo to hi, both
// included.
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
    if (v >= lo && v <= hi) return v;
    s.beep();
  }
}

}  // namespace orba
