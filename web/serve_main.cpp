// orba36-serve: orba36 with its web server, started by orba36 serve.
#include <cstdio>
#include <string>

#include "cli/command_line.h"
#include "cliwords/usage_words.h"
#include "files/file_places.h"
#include "web/serve_command.h"

int main(int argc, char** argv) {
  orba::holdClosedStandardStreams();
  orba::PlaceInputs inputs = orba::PlaceInputs::fromEnvironment();
  std::string error;
  const auto args = orba::takeFileOptions({argv + 1, argv + argc}, inputs, error);
  if (!error.empty()) {
    std::fprintf(stderr, "orba36: %s (see orba36 --help)\n", error.c_str());
    return 2;
  }
  orba::FilePlaces places(std::move(inputs));
  orba::setServeHandler(orba::web::serveCommand);
  return orba::endStandardOutput("orba36", orba::commandLine(args, places));
}
