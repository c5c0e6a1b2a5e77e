// orbaqth: the location editor, and the importer that writes a fresh location file.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "editor/editor.h"
#include "locations/callsign.h"
#include "locations/cty_import.h"
#include "locations/qth_file.h"
#include "locations/qth_list.h"
#include "places/file_places.h"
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
  orba::makeParentFolders(target);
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
  orba::makeParentFolders(target);
  const orba::CallTable table = orba::makeCallTable(imported, records);
  if (!orba::replaceFile(target, orba::callTableText(table), error)) {
    std::cerr << "orbaqth: " << error << "\n";
    return 1;
  }
  return 0;
}

// The interactive editor on the terminal, working on the location file places finds.
int runEditor(orba::FilePlaces& places) {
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
    orba::Editor editor(screen, places.qth());
    if (!places.qthFromFolderOnly()) editor.lookedIn = places.qthLookedIn();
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
  orba::PlaceInputs inputs = orba::PlaceInputs::fromEnvironment();
  std::string error;
  auto args = orba::takeFileOptions({argv + 1, argv + argc}, inputs, error);
  if (!error.empty()) {
    std::fprintf(stderr, "orbaqth: %s (see orbaqth --help)\n", error.c_str());
    return 2;
  }
  orba::FilePlaces places(std::move(inputs));

  CLI::App app{"Location file editor. Without arguments orbaqth edits ORBA.QTH interactively.", "orbaqth"};
  app.set_version_flag("--version", std::string("orbaqth ") + ORBA_VERSION);
  std::string source;
  std::string target;
  bool force = false;
  app.add_option("--import", source, "write a fresh location file from a text list or a cty.dat country list")
      ->check(CLI::ExistingFile);
  std::string calls, list;
  app.add_option("--import-calls", calls, "write the call-sign table ORBA.PFX from a cty.dat country list")
      ->check(CLI::ExistingFile);
  app.add_option("--locations", list, "the location list the call-sign table points at (with --import-calls)")
      ->check(CLI::ExistingFile);
  app.add_option("--output", target,
                 "file to write with --import (default: the location file, as --qth) or --import-calls (ORBA.PFX "
                 "beside it)");
  app.add_flag("--force", force, "replace an existing file with --import");
  std::string fileOption;  // taken out of the arguments above; listed for --help
  app.add_option("--qth", fileOption,
                 "location file (default: ORBA.QTH of the current folder, else of ~/.local/share/orba)")
      ->type_name("FILE");
  try {
    std::reverse(args.begin(), args.end());
    app.parse(args);
  } catch (const CLI::ParseError& e) { return app.exit(e) == 0 ? 0 : 2; }
  if (!source.empty()) return importList(source, target.empty() ? places.qthToWrite() : target, force);
  if (!calls.empty()) {
    if (list.empty()) {
      std::cerr << "orbaqth: --import-calls needs --locations LIST\n";
      return 2;
    }
    return importCalls(
        calls, list, target.empty() ? orba::besideFile(places.qthToWrite(), orba::kCallTableFileName) : target, force);
  }
  return runEditor(places);
}
