// orba36: the interactive prediction program, or one prediction from the command line.
#include <cstdio>
#include <iostream>
#include <string>

#include "screen/terminal_backend.h"
#include "shell/command_line.h"
#include "shell/program.h"

// Hands over to the command line when there are arguments, and otherwise runs the interactive
// program on a terminal.
int main(int argc, char** argv) {
  if (argc > 1) return orba::commandLine(argc, argv);

  std::string error;
  auto terminal = orba::TerminalBackend::open(error);
  if (!terminal) {
    std::fprintf(stderr, "orba36: %s\n", error.c_str());
    return 1;
  }
  int status = 0;
  std::string farewell;
  {
    orba::Screen screen(*terminal);
    orba::Orba36 program(screen);
    try {
      status = program.run();
    } catch (const orba::InputEnded&) { status = 0; }
    // Copied out because program ends with this block; the text is printed only once the terminal
    // has been released.
    farewell = program.farewell;
  }
  terminal.reset();
  std::fputs(farewell.c_str(), stdout);
  return status;
}
