// The virtual 80x25 text screen that every screen of both programs draws on,
// with its keyboard, bell, clock and pauses supplied by a backend.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace orba {

inline constexpr int kCols = 80;
inline constexpr int kRows = 25;

// One character cell: a code-page character, foreground 0..31 (16 and up
// blink) and background 0..7.
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  bool operator==(const Cell&) const = default;
};

struct DateTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// Raised by Screen::key when the key source has ended (a script ran out, the
// terminal went away). The program's main catches it and ends cleanly.
struct InputEnded {};

class Screen;

// What a screen needs from the world outside.
class Backend {
 public:
  virtual ~Backend() = default;
  // Shows the screen's present content.
  virtual void present(const Screen& s) = 0;
  // Waits for one key; returns -1 when no key will ever come.
  virtual int readKey() = 0;
  virtual void beep() = 0;
  virtual void sleep(double seconds) = 0;
  // Drops the keys typed so far and not yet read.
  virtual void discardTypedKeys() = 0;
  virtual DateTime now() = 0;
};

class Screen {
 public:
  explicit Screen(Backend& backend);

  // Drawing. Rows and columns count from 1.
  void cls();                     // fills with blanks in the current colours, cursor to 1,1
  void locate(int row, int col);  // a place off the screen is clipped to its edge and counted
  void color(int fg);
  void color(int fg, int bg);
  void print(std::string_view text);  // continues the row, wraps at column 80, scrolls
  void newline();                     // ends the line
  void println(std::string_view text) {
    print(text);
    newline();
  }
  void tab(int n);                // blanks up to column n; past it: column n of the next row
  void number(double v);          // free number format
  void fixed41(double v);         // "   ##.#"
  void putChar(std::uint8_t ch);  // one code-page character

  // Keys, bell, time.
  int key();                                          // one key without echo; throws InputEnded
  std::string lineInput(std::size_t maxLength = 78);  // "? " then an edited line, upper-casing not applied
  void beep();
  void pause(double seconds);  // shows the screen, then waits without reading keys
  // Holds a refusal message for seconds, then drops the keys typed while it
  // stood (and any typed ahead before it): the field shown again takes only
  // what is typed while the user can see it.
  void pauseForMessage(double seconds);
  DateTime now();
  void present();

  // Reading back.
  int row() const { return row_; }
  int col() const { return col_ > kCols ? kCols + 1 : col_; }
  int fg() const { return fg_; }
  int bg() const { return bg_; }
  const Cell& at(int row, int col) const { return cells_[row - 1][col - 1]; }
  std::string rowText(int row) const;  // 80 characters of one row
  std::string text() const;            // all 25 rows, each ended by '\n'
  bool cursorVisible() const { return cursorVisible_; }
  // How many locate and TAB requests named a place off the 80x25 screen
  // (a row or column past either edge, a TAB past column 80); they are
  // clipped, and the hardening tests expect none.
  int clips() const { return clips_; }
  void showCursor(bool on) { cursorVisible_ = on; }

  Backend& backend() { return backend_; }

 private:
  void scroll();

  Backend& backend_;
  std::array<std::array<Cell, kCols>, kRows> cells_{};
  int row_ = 1, col_ = 1;  // col_ 81: the row is full and the next character wraps
  int fg_ = 7, bg_ = 0;
  bool cursorVisible_ = false;
  int clips_ = 0;
};

}  // namespace orba
