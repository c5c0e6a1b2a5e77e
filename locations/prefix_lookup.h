// The prefix lookup, which places the local or the remote site by the
// call-sign prefix of a location-file record, and the country list: the
// records whose prefix begins with one character. The screens that ask for
// them and show them are the interactive program's (tui/prefix_screens.h).
#pragma once

#include <string>
#include <vector>

#include "locations/qth_file.h"
#include "settings/params.h"
#include "settings/site.h"

namespace orba {

// A prefix is typed as up to four letters and digits.
inline constexpr int kMaxPrefix = 4;
bool prefixCharacter(int key);

// What the search for one prefix came to.
enum class PrefixOutcome {
  Found,        // the side took the record's point, name and tag, and the sites were separated
  Coordinates,  // prefix Q: the side took tag " (Q)" and the Q record's name and kept its point
  Damaged,      // the matching record's point is not on the Earth; the side is unchanged
  Unreadable,   // the location file could not be read; the side is unchanged
  NoMatch,      // no record holds the prefix; the side is unchanged
};

struct PrefixSearch {
  PrefixOutcome outcome = PrefixOutcome::NoMatch;
  std::string failure;  // Unreadable: the file and the system's reason, as one sentence
};

// Searches the location file for prefix; on a match the side takes the
// record's place as placeSite puts it: its tag (" (G)"), name and, except for
// Q, its point.
PrefixSearch searchPrefix(Params& p, Side side, const std::string& prefix, const std::string& qthPath);

// One row of the country list, and its place in its run of matches (from 0):
// a record that does not begin with the character ends a run, and each run
// counts towards its own pages.
struct CountryEntry {
  QthRecord record;
  int inRun = 0;
};

// The records of the file whose stored prefix begins with firstChar (as
// given: the caller upper-cases a key), in file order. The whole file is read
// at once, before anything is shown.
std::vector<CountryEntry> countryList(const std::string& qthPath, int firstChar);

}  // namespace orba
