// orba36: the interactive prediction program, or one prediction from the command line.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cliwords/usage_words.h"
#include "files/file_io.h"
#include "files/file_places.h"
#include "screen/terminal_backend.h"
#include "tui/program.h"
#include "web/launch.h"

// Starts the program in one of two ways. With arguments left after the file places are read, it
// runs that one command and returns its status; with none, it opens the terminal and runs the
// interactive program. Places that cannot be settled end it with status 2, a terminal that cannot
// be opened with 1.
int main(int argc, char** argv) {
  orba::holdClosedStandardStreams();
  orba::failWritesPastTheSizeLimit();
  std::vector<std::string> args;
  std::optional<orba::FilePlaces> found = orba::placesFromArguments("orba36", argc, argv, args);
  if (!found) return 2;
  orba::FilePlaces& places = *found;
  // The server is a program of its own, given the same arguments.
  const auto serve = [argv](const std::vector<std::string>&, std::ostream&, std::ostream&, orba::FilePlaces&) {
    return orba::web::startServeProgram(argv);
  };
  if (!args.empty()) return orba::endStandardOutput("orba36", orba::commandLine(args, places, serve));

  std::string error;
  auto terminal = orba::TerminalBackend::open(error);
  if (!terminal) {
    std::fprintf(stderr, "orba36: %s\n", error.c_str());
    return 1;
  }
  int status = 0;
  // Both texts are copied out here because the program that holds them ends with the inner block.
  std::string farewell, failure;
  {
    orba::Screen screen(*terminal);
    orba::Orba36 program(screen, std::move(places));
    try {
      status = program.run();
    } catch (const orba::InputEnded&) { status = 0; }
    farewell = program.farewell;
    failure = program.failure;
  }
  // Screen and program refer to the terminal, so it goes after them and before the last texts are
  // printed.
  terminal.reset();
  std::fputs(farewell.c_str(), stdout);
  std::fflush(stdout);
  std::fputs(failure.c_str(), stderr);
  return orba::endStandardOutput("orba36", status);
}
