// orbaqth: the location editor, its subcommands and the importers.
#include <cstdio>
#include <iostream>

#include "cliwords/errors.h"
#include "cliwords/usage_words.h"
#include "editor/editor.h"
#include "editor/subcommands.h"
#include "files/file_io.h"
#include "files/file_places.h"
#include "screen/terminal_backend.h"

namespace {

// The interactive editor on the terminal, working on the location file places finds.
int runEditor(orba::FilePlaces& places) {
  std::string error;
  auto terminal = orba::TerminalBackend::open(error);
  if (!terminal) {
    std::fprintf(stderr, "%s\n", orba::messageText(error, orba::kOrbaqth).c_str());
    return 1;
  }
  int status = 0;
  // Declared outside the block below: that block ends editor and screen before terminal.reset(),
  // because the screen works on *terminal, so the farewell has to be copied out first.
  std::string farewell;
  {
    orba::Screen screen(*terminal);
    orba::Editor editor(screen, places.qth());
    if (!places.qthFromFolderOnly()) editor.lookedIn = places.qthLookedIn();
    try {
      status = editor.run();
    } catch (const orba::InputEnded&) { status = 0; }
    farewell = editor.farewell;
  }
  terminal.reset();
  // Printed only now that the terminal is given back; a status other than 0 sends it to stderr.
  std::fputs(farewell.c_str(), status == 0 ? stdout : stderr);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  orba::holdClosedStandardStreams();
  orba::failWritesPastTheSizeLimit();
  std::vector<std::string> args;
  std::optional<orba::FilePlaces> found = orba::placesFromArguments(orba::kOrbaqth, argc, argv, args);
  if (!found) return 2;
  orba::FilePlaces& places = *found;
  const int status = orba::runQthCommand(args, std::cout, std::cerr, places);
  // kRunEditor is -1, which tells "no command given" from the exit statuses 0, 1 and 2; the editor
  // then runs to its end before endStandardOutput is called with its status.
  return orba::endStandardOutput(orba::kOrbaqth, status == orba::kRunEditor ? runEditor(places) : status);
}
