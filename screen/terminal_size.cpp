/*
 * Asks the terminal itself first, so COLUMNS counts only when output goes elsewhere, the query
 * fails or the width is zero.
 */
#include "screen/terminal_size.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace orba {

TerminalSize terminalSize() {
  winsize ws{};
  if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0)
    return {ws.ws_col, ws.ws_row};
  if (const char* c = std::getenv("COLUMNS"); c && *c) return {std::max(20, std::atoi(c)), 0};
  return {};
}

}  // namespace orba
