// --solar (and ORBA_SOLAR) for every prediction subcommand: today's indices
// into the parameters before the options, and the heading line or JSON key
// that says where they came from. Without it nothing changes.
#pragma once

#include <ctime>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <string>

#include "cli/command_options.h"
#include "solar/solar.h"

namespace orba::cli {

struct SolarUse {
  bool active = false;
  SolarLoad load;  // the values used: those an explicit option overrode are left out
  std::time_t now = 0;
  std::string heading;  // the heading line, without its newline
};

// How orba36 fetches: its User-Agent (the servers refuse requests without
// one), the timeout and the retry.
FetchSettings fetchSettings();

// Reads the sources of --solar, else of ORBA_SOLAR; prints each warning as a
// line on err; sets FLUX and SSN, AINDEX and KINDEX of p from them (an A index
// from the K index when the sources give no A). Call before applyOptions, so
// that --flux, --ssn, --a-index and --k-index win. Throws FileError when the
// indices cannot be had.
SolarUse useSolar(const Options& o, Params& p, std::ostream& err);

// The "solar" object of the JSON inputs: the heading, the indices used and
// their sources.
nlohmann::ordered_json solarJson(const SolarUse& solar);

}  // namespace orba::cli
