// The options every prediction subcommand shares, and the steps that turn them
// into prediction parameters: for the subcommands that live in their own files
// (dx, map) beside calc, chart and bands.
#pragma once

#include <CLI/CLI.hpp>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <string>

#include "cli/option_table.h"
#include "cliwords/errors.h"
#include "files/file_places.h"
#include "maps/geo.h"
#include "settings/param_rules.h"
#include "settings/params.h"
#include "text/text_helpers.h"

namespace orba::cli {

// Everything the options can set; empty texts and false flags mean "not given".
struct Options {
  std::string local, remote, localPrefix, remotePrefix, localCall, remoteCall;
  std::string date, time;
  std::string flux, ssn, aIndex, kIndex;
  std::string freq, power, bandwidth, noise, zone;
  std::string localAntenna, remoteAntenna, gain, takeoff, antipodal;
  std::string emission;
  std::string solar;                       // --solar FILE|URL[,...], or ORBA_SOLAR
  std::string sky, skyAge, skyConfidence;  // --sky FILE|URL[,...] (or ORBA_SKY), --sky-age, --sky-confidence
  bool nowcast = false;
  bool longPath = false, chordal = false, antipodean = false, signal = false, dB = false, json = false;
};

// A value the option does not take: throws UsageError, "--option: "value" is
// not accepted; expected accepted".
[[noreturn]] void refuse(const std::string& option, const std::string& value, const std::string& accepted);
// A rule's range as the messages give it ("from 64 to 362") and as the help
// gives it ("64 to 362").
std::string fromTo(const ParamRule& r);
std::string span(const ParamRule& r);
// An option's value, read as a whole number or a decimal as the rule says,
// within the rule's range; refuses anything else.
double valueIn(const std::string& option, const std::string& text, const ParamRule& r, const std::string& accepted);

// --date (YYYY-MM-DD, a day of the calendar within the year rule) and --time
// (HH:MM, GMT) as the command line reads them; false for anything else.
bool readDateOption(const std::string& text, int& year, int& month, int& day);
bool readTimeOption(const std::string& text, int& hour, int& minute);

// The centre of a Maidenhead locator of 4, 6 or 8 characters (JN58td), letters
// in either case; nothing for any other text.
std::optional<GeoPoint> locatorCentre(const std::string& text);

// --threads of dx and the map: a whole number from 0 to 1024, 0 (and no
// value) for every core.
int threadsOption(const std::string& text);

// The settings file at settingsPath, or the built-in defaults.
void loadDefaults(Params& p, const std::string& settingsPath, std::ostream& err);
// The options over those values; throws UsageError or FileError.
void applyOptions(const Options& o, Params& p, FilePlaces& places);
// Throws FileError when the location file is missing or empty.
void requireLocations(FilePlaces& places);

// Adds the shared options (sites, date and time, activity, receiver, antennas,
// path modes, --solar, --json) to a subcommand, less those named in without:
// the ones that cannot change its answer, which it then refuses, naming the
// subcommands that take them.
void commonOptions(CLI::App* c, Options& o, std::initializer_list<const char*> without = {});

// Parts of them: --date, --time and the activity (--flux, --ssn, --a-index,
// --k-index); --solar and --json.
void timeAndActivityOptions(CLI::App* c, Options& o);
void solarAndJsonOptions(CLI::App* c, Options& o);

// Adds --sky, --sky-age, --sky-confidence and --nowcast to a subcommand.
void skyOptions(CLI::App* c, Options& o);

}  // namespace orba::cli
