// The real terminal: raw keys, ANSI colours, the alternate screen, and the
// terminal restored on every way out.
#pragma once

#include <memory>
#include <string>

#include "screen/keys.h"
#include "screen/pc_colours.h"
#include "screen/screen.h"

namespace orba {

class TerminalBackend : public Backend {
 public:
  // Takes over the terminal on stdin/stdout. Returns null with a one-line
  // reason when they are not a terminal or the window is smaller than 80x25.
  static std::unique_ptr<TerminalBackend> open(std::string& error);
  ~TerminalBackend() override;

  void present(const Screen& s) override;
  int readKey() override;
  void beep() override;
  void sleep(double seconds) override;
  DateTime now() override;
  void discardTypedKeys() override;

 private:
  TerminalBackend() = default;
  void handleEvents();

  Cell shown_[kRows][kCols]{};
  bool shownValid_ = false;
  bool tooSmall_ = false;  // the enlarge message stands in place of the screen
  const Screen* last_ = nullptr;
  KeyDecoder decoder_;
  ColourDepth depth_ = ColourDepth::Ansi16;  // how the 16 screen colours are sent
};

}  // namespace orba
