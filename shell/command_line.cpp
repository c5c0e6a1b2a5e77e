// orba36 --help, --version and the prediction subcommands.
#include "shell/command_line.h"

#include <CLI/CLI.hpp>
#include <iostream>

namespace orba {

int commandLine(int argc, char** argv) {
  CLI::App app{"HF propagation prediction. Without arguments orba36 runs interactively."};
  app.set_version_flag("--version", std::string("orba36 ") + ORBA_VERSION);
  app.require_subcommand(0, 1);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 raises help and version as parse errors too; app.exit prints their text and returns 0.
    // Any other code it returns becomes 2, the usage-error status.
    return app.exit(e) == 0 ? 0 : 2;
  }
  return 0;
}

}  // namespace orba
