// The virtual text screen: cells, cursor, colours, the TAB and wrap rules.
#include "screen/screen.h"

#include "screen/field_reader.h"
#include "screen/keys.h"
#include "text/number_format.h"

namespace orba {

namespace {
// The remainder of a negative number is negative in C++, hence the second step: -1 gives 31, and
// 33 gives 1.
int clampFg(int c) { return ((c % 32) + 32) % 32; }
int clampBg(int c) { return ((c % 8) + 8) % 8; }
}  // namespace

Screen::Screen(Backend& backend) : backend_(backend) {}

void Screen::cls() {
  for (auto& r : cells_)
    for (auto& c : r) c = Cell{' ', std::uint8_t(fg_), std::uint8_t(bg_)};
  row_ = col_ = 1;
}

void Screen::locate(int row, int col) {
  // A call counts once, even when both row and column are off the screen.
  if (row < 1 || row > kRows || col < 1 || col > kCols) ++clips_;
  row_ = row < 1 ? 1 : row > kRows ? kRows : row;
  col_ = col < 1 ? 1 : col > kCols ? kCols : col;
}

void Screen::color(int fg) { fg_ = clampFg(fg); }

void Screen::color(int fg, int bg) {
  fg_ = clampFg(fg);
  bg_ = clampBg(bg);
}

void Screen::scroll() {
  // Rows 1 to 24 scroll; row 25 is the prompt bar and scrolls only when the
  // cursor itself is on it.
  int last = row_ == kRows ? kRows : kRows - 1;
  // last is a row number while r counts from 0. With the cursor on row 24, rows 2 to 24 move up
  // one, row 24 is blanked and row 25 stays untouched.
  for (int r = 0; r + 1 < last; ++r) cells_[r] = cells_[r + 1];
  for (auto& c : cells_[last - 1]) c = Cell{' ', std::uint8_t(fg_), std::uint8_t(bg_)};
}

void Screen::newline() {
  col_ = 1;
  // On rows 24 and 25 the cursor keeps its row and the text moves instead, so printing never runs
  // from row 24 into the prompt bar.
  if (row_ == kRows - 1 || row_ == kRows)
    scroll();
  else
    ++row_;
}

void Screen::putChar(std::uint8_t ch) {
  // The wrap waits for the next character. A text of exactly 80 columns followed by newline()
  // therefore ends one row, not two.
  if (col_ > kCols) newline();
  cells_[row_ - 1][col_ - 1] = Cell{ch, std::uint8_t(fg_), std::uint8_t(bg_)};
  ++col_;
}

void Screen::print(std::string_view text) {
  for (char c : text) putChar(static_cast<std::uint8_t>(c));
}

void Screen::tab(int n) {
  if (n > kCols) ++clips_;  // TAB 0 or less simply means column 1
  if (n < 1) n = 1;
  if (n > kCols) n = kCols;
  // From column 10, TAB 5 ends the row and writes four blanks on the next; at column 5 it writes
  // nothing.
  if (col_ > n) {
    newline();
    while (col_ < n) putChar(' ');
    return;
  }
  while (col_ < n) putChar(' ');
}

void Screen::number(double v) { print(freeNumber(v)); }

void Screen::fixed41(double v) { print(orba::fixed41(v)); }

void Screen::present() { backend_.present(*this); }

int Screen::key() {
  // Shown before waiting, so the user sees everything drawn so far when asked for a key.
  present();
  int k = backend_.readKey();
  if (k < 0) throw InputEnded{};
  return k;
}

std::string Screen::lineInput(std::size_t maxLength) {
  print("? ");
  // A reading that comes back with nothing is treated as an empty line.
  std::string line = readField(*this, lineKeys(*this, maxLength)).value_or(std::string());
  newline();
  return line;
}

void Screen::beep() { backend_.beep(); }

void Screen::pause(double seconds) {
  present();
  backend_.sleep(seconds);
}

void Screen::pauseForMessage(double seconds) {
  pause(seconds);
  // Dropped after the wait, so that keys typed during it go too.
  backend_.discardTypedKeys();
}

DateTime Screen::now() { return backend_.now(); }

std::string Screen::rowText(int row) const {
  std::string s;
  for (const auto& c : cells_[row - 1]) s.push_back(char(c.ch));
  return s;
}

std::string Screen::text() const {
  std::string s;
  for (int r = 1; r <= kRows; ++r) s += rowText(r) + "\n";
  return s;
}

}  // namespace orba
