// orba36 dx: what can I work now, and when. Every DXCC entity of the location
// file (or every call area, or U.S. state) on every amateur band, rated as
// band openings rate a prefix, ranked best first; on the terminal, as JSON or
// as CSV.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>

#include "cli/command_options.h"
#include "cli/solar_option.h"
#include "files/file_places.h"
#include "settings/params.h"

namespace orba::cli {

struct DxOptions {
  std::string bands;     // "40,20,15"; empty: every band
  std::string by;        // entity (empty), area or state: what a row stands for
  std::string min;       // good, fair or poor
  std::string prefixes;  // "VK,ZL"
  std::string calls;     // "VK2ABC,ZL1XX": the entities of these call signs
  std::string hours;     // "H1-H2"
  std::string next;      // N hours from the prediction hour
  std::string needed;    // an ADIF log
  std::string threads;   // 0 or empty: every core
  bool onlyNeeded = false, csv = false, noColor = false;
};

// Registers the options of dx (the shared ones and its own) on the subcommand.
void addDxOptions(CLI::App* dx, Options& o, DxOptions& d);

// Runs it on p (the settings, --solar and the shared options applied), and
// writes the list to out as it is made, the solar indices used in its
// heading (the JSON's inputs); terminal: out is a terminal, so the text view
// may be coloured.
void runDx(const Options& o, const DxOptions& d, Params& p, FilePlaces& places, const SolarUse& solar,
           std::ostream& out, std::ostream& err, bool terminal);

// How many times a --needed log has been read in this process: the log read
// last is kept while its file stays as it was (orba36 serve reads its log
// once, not once a request). For the tests.
std::size_t neededLogReads();

}  // namespace orba::cli
