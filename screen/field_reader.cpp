// The one key loop of the typed fields.
#include "screen/field_reader.h"

#include <utility>

#include "screen/keys.h"

namespace orba {

bool isDigitKey(int key) { return key >= '0' && key <= '9'; }

bool isLeadingMinus(const std::string& typed, int key) { return key == '-' && typed.empty(); }

bool isOnePoint(const std::string& typed, int key, bool afterDigit) {
  return key == '.' && typed.find('.') == std::string::npos && !(afterDigit && typed.empty());
}

// Fits endsAfter, where typed already holds the key: "12." goes on because the point is no digit,
// "12.5" ends.
bool endsAtFirstDecimal(const std::string& typed, int key) {
  return isDigitKey(key) && typed.find('.') != std::string::npos;
}

// The returned judge keeps a reference to s, so the screen must outlive the FieldKeys.
FieldKeys lineKeys(const Screen& s, std::size_t maxLength) {
  FieldKeys f;
  f.backspaceErases = true;
  // Printable keys while there is room; a letter outside ASCII, or a
  // navigation key, is refused with the bell and the line kept.
  f.takes = [&s, maxLength](const std::string& typed, int k) {
    return k >= 32 && k < 127 && typed.size() < maxLength && s.col() <= kCols;
  };
  // Covers a full line too: further printable keys are dropped without a sound.
  f.refused = Refusal::Ignore;
  f.unknown = Refusal::Bell;
  return f;
}

namespace {

// Shows the cursor while a field reads its keys and gives the earlier
// visibility back however the reading ends.
class CursorShown {
 public:
  // The earlier visibility is read in the initialiser, before the body turns the cursor on.
  explicit CursorShown(Screen& s) : s_(s), was_(s.cursorVisible()) { s_.showCursor(true); }
  ~CursorShown() { s_.showCursor(was_); }
  CursorShown(const CursorShown&) = delete;
  CursorShown& operator=(const CursorShown&) = delete;

 private:
  Screen& s_;
  bool was_;
};

}  // namespace

std::optional<std::string> readField(Screen& s, const FieldKeys& f, bool* endedByItself) {
  const CursorShown cursor(s);
  std::string typed;
  // The field's start, from which Backspace works out the column to clear.
  const int row = s.row(), col = s.col();
  bool first = true;
  bool dropEnter = f.afterAutomaticEnd;
  if (endedByItself) *endedByItself = false;
  for (;;) {
    // Checked before a key is read, so a full field ends without waiting for another; a maxKeys of
    // 0 switches this off.
    if (f.maxKeys != 0 && typed.size() >= f.maxKeys) {
      if (endedByItself) *endedByItself = true;
      break;
    }
    int k = s.key();
    if (f.upperCase) k = upperKey(k);
    // The exchange clears the flag on the first key, whatever it is, so a second Enter counts. A
    // dropped Enter is not reported to firstKey, which gets the next key instead.
    if (std::exchange(dropEnter, false) && k == kKeyEnter) continue;
    if (first && f.firstKey) f.firstKey(k);
    first = false;
    if (k == kKeyEnter) {
      if (typed.empty() && f.emptyEnterRefused) {
        s.beep();
        continue;
      }
      break;
    }
    // Backspace on an empty field is swallowed here and never reaches the judge.
    if (f.backspaceErases && k == kKeyBackspace) {
      if (!typed.empty()) {
        typed.pop_back();
        // Blanks the erased character, then steps back onto its cell, since printing the blank
        // moved the cursor on.
        s.locate(row, col + int(typed.size()));
        s.putChar(' ');
        s.locate(row, col + int(typed.size()));
      }
      continue;
    }
    const bool taken = f.takes ? f.takes(typed, k) : k >= 32 && k < 127;
    if (!taken) {
      // Each continue goes on with the key loop and keeps the typed text; the restarts return
      // nothing, so the caller can draw the field anew.
      switch (k == kKeyUnknown && f.unknown ? *f.unknown : f.refused) {
        case Refusal::RestartWithBell: s.beep(); [[fallthrough]];
        case Refusal::Restart: return std::nullopt;
        case Refusal::Bell: s.beep(); continue;
        case Refusal::Ignore: continue;
      }
    }
    // Added before echo and endsAfter are called, as both expect the text with the new key in it.
    typed.push_back(char(k));
    if (f.echo)
      f.echo(typed, k);
    else
      s.putChar(std::uint8_t(k));
    if (f.endsAfter && f.endsAfter(typed, k)) {
      if (endedByItself) *endedByItself = true;
      break;
    }
  }
  return typed;
}

}  // namespace orba
