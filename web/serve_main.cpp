// orba36-serve: orba36 with its web server, started by orba36 serve.
#include <cstdio>
#include <string>

#include "cli/command_line.h"
#include "cliwords/usage_words.h"
#include "files/file_io.h"
#include "files/file_places.h"
#include "web/serve_command.h"

// Gets the file places and the remaining arguments first, then runs the command line with
// serveCommand passed in; its result goes through endStandardOutput to become the exit status.
int main(int argc, char** argv) {
  orba::holdClosedStandardStreams();
  orba::failWritesPastTheSizeLimit();
  std::vector<std::string> args;
  std::optional<orba::FilePlaces> places = orba::placesFromArguments("orba36", argc, argv, args);
  // Without places no command runs; 2 is also what serveCommand returns for options it cannot
  // parse.
  if (!places) return 2;
  return orba::endStandardOutput("orba36", orba::commandLine(args, *places, orba::web::serveCommand));
}
