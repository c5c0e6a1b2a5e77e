// orbaqth: the location editor, and the importer that writes a fresh location file.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "editor/editor.h"
#include "locations/cty_import.h"
#include "locations/qth_file.h"
#include "locations/qth_list.h"
#include "screen/terminal_backend.h"

namespace {

int importList(const std::string& source, const std::string& target, bool force) {
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    std::cerr << "orbaqth: cannot read " << source << "\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<orba::QthRecord> records;
  std::string error;
  if (!orba::importLocations(text.str(), records, error)) {
    std::cerr << "orbaqth: " << source << ": " << error << "\n";
    return 1;
  }
  if (!orba::writeQthFile(target, records, force, error)) {
    std::cerr << "orbaqth: " << error << "\n";
    return 1;
  }
  return 0;
}

// The interactive editor on the terminal, working on ORBA.QTH in the current folder.
int runEditor() {
  std::string error;
  auto terminal = orba::TerminalBackend::open(error);
  if (!terminal) {
    std::fprintf(stderr, "orbaqth: %s\n", error.c_str());
    return 1;
  }
  int status = 0;
  std::string farewell;
  {
    orba::Screen screen(*terminal);
    orba::Editor editor(screen, orba::kQthFileName);
    try {
      status = editor.run();
    } catch (const orba::InputEnded&) { status = 0; }
    farewell = editor.farewell;
  }
  terminal.reset();
  std::fputs(farewell.c_str(), status == 0 ? stdout : stderr);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Location file editor. Without arguments orbaqth edits ORBA.QTH interactively."};
  std::string source;
  std::string target = orba::kQthFileName;
  bool force = false;
  app.add_option("--import", source, "write a fresh location file from a text list or a cty.dat country list")
      ->check(CLI::ExistingFile);
  app.add_option("--output", target, "file to write with --import (default ORBA.QTH)");
  app.add_flag("--force", force, "replace an existing file with --import");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) { return app.exit(e) == 0 ? 0 : 2; }
  if (!source.empty()) return importList(source, target, force);
  return runEditor();
}
