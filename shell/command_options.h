// The options every prediction subcommand shares, and the steps that turn them
// into prediction parameters: for the subcommands that live in their own files
// (dx, map) beside calc, chart and bands.
#pragma once

#include <CLI/CLI.hpp>
#include <iosfwd>
#include <string>

#include "places/file_places.h"
#include "settings/params.h"

namespace orba::cli {

// A bad option value: the message names the option and what it accepts (exit 2).
struct UsageError {
  std::string message;
};
// A file the command needs is missing or unreadable (exit 1).
struct FileError {
  std::string message;
};

// Everything the options can set; empty texts and false flags mean "not given".
struct Options {
  std::string local, remote, localPrefix, remotePrefix, localCall, remoteCall;
  std::string date, time;
  std::string flux, ssn, aIndex, kIndex;
  std::string freq, power, bandwidth, noise, zone;
  std::string localAntenna, remoteAntenna, gain, takeoff, antipodal;
  std::string emission;
  std::string solar;  // --solar FILE|URL[,...], or ORBA_SOLAR
  bool longPath = false, chordal = false, antipodean = false, signal = false, dB = false, json = false;
};

std::string upper(std::string s);
std::string trimRight(std::string s);

[[noreturn]] void refuse(const std::string& option, const std::string& value, const std::string& accepted);
double numberIn(const std::string& option, const std::string& text, double lo, double hi, const std::string& accepted);
int wholeIn(const std::string& option, const std::string& text, int lo, int hi, const std::string& accepted);

// The settings file at settingsPath, or the built-in defaults.
void loadDefaults(Params& p, const std::string& settingsPath, std::ostream& err);
// The options over those values; throws UsageError or FileError.
void applyOptions(const Options& o, Params& p, FilePlaces& places);
// Throws FileError when the location file is missing or empty.
void requireLocations(FilePlaces& places);

// Adds the shared options (sites, date and time, activity, receiver, antennas,
// path modes, --solar, --json) to a subcommand.
void commonOptions(CLI::App* c, Options& o);

}  // namespace orba::cli
