// How wide the terminal is that the command line writes to.
#pragma once

namespace orba {

// The size of the terminal on standard output, in characters; when standard
// output is no terminal, columns from COLUMNS when set (at least 20), else 0,
// and rows 0.
struct TerminalSize {
  int columns = 0, rows = 0;
};
TerminalSize terminalSize();

}  // namespace orba
