// orbaqth: the location editor, and the importer that writes a fresh location file.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "editor/editor.h"
#include "locations/callsign.h"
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

std::string readText(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  ok = bool(in) || in.eof();
  return text.str();
}

// The call-sign table from a cty.dat country list, pointing at the records of
// a location list (either format).
int importCalls(const std::string& source, const std::string& list, const std::string& target, bool force) {
  bool ok = false;
  const std::string cty = readText(source, ok);
  if (!ok) {
    std::cerr << "orbaqth: cannot read " << source << "\n";
    return 1;
  }
  const std::string listText = readText(list, ok);
  if (!ok) {
    std::cerr << "orbaqth: cannot read " << list << "\n";
    return 1;
  }
  orba::CtyImport imported;
  std::vector<orba::QthRecord> records;
  std::string error;
  if (!orba::parseCtyDat(cty, imported, error)) {
    std::cerr << "orbaqth: " << source << ": " << error << "\n";
    return 1;
  }
  if (!orba::importLocations(listText, records, error)) {
    std::cerr << "orbaqth: " << list << ": " << error << "\n";
    return 1;
  }
  if (!force && std::ifstream(target)) {
    std::cerr << "orbaqth: " << target << " already exists (use --force to replace it)\n";
    return 1;
  }
  const orba::CallTable table = orba::makeCallTable(imported, records);
  if (!orba::replaceFile(target, orba::callTableText(table), error)) {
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
  std::string calls, list;
  app.add_option("--import-calls", calls, "write the call-sign table ORBA.PFX from a cty.dat country list")
      ->check(CLI::ExistingFile);
  app.add_option("--locations", list, "the location list the call-sign table points at (with --import-calls)")
      ->check(CLI::ExistingFile);
  app.add_option("--output", target, "file to write with --import (default ORBA.QTH) or --import-calls (ORBA.PFX)");
  app.add_flag("--force", force, "replace an existing file with --import");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) { return app.exit(e) == 0 ? 0 : 2; }
  if (!source.empty()) return importList(source, target, force);
  if (!calls.empty()) {
    if (list.empty()) {
      std::cerr << "orbaqth: --import-calls needs --locations LIST\n";
      return 2;
    }
    return importCalls(calls, list, target == orba::kQthFileName ? orba::kCallTableFileName : target, force);
  }
  return runEditor();
}
