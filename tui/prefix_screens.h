// The screens of the prefix lookup, which places the local or the remote site
// by the call-sign prefix of a location-file record (locations/prefix_lookup.h),
// and of the country list, which shows the records whose prefix begins with
// one character, 14 to a page.
#pragma once

#include <string>

#include "locations/prefix_lookup.h"
#include "locations/qth_file.h"
#include "screen/screen.h"
#include "settings/params.h"
#include "settings/site.h"

namespace orba {

enum class LookupResult {
  Found,        // the side took the record's point, name and tag, and the sites were separated
  Coordinates,  // prefix Q: the side took tag " (Q)" and the Q record's name and kept
                // its point; the caller goes on to coordinate entry
  FileError,    // the location file could not be read; the side is unchanged
};

// Asks for a prefix of up to four letters and digits and searches the
// location file for it. On a match the side takes the record's place as
// placeSite puts it: its tag (" (G)"), name and, except for Q, its point. A
// prefix that matches nothing shows the country list for its first character
// and asks again, so the lookup returns only with a prefix that exists (or
// when the file cannot be read at all). A matching record whose point is not
// on the Earth (a damaged file) is refused with a message, and the prefix is
// asked again. A file that cannot be read is named with the system's reason
// for 3 seconds before the lookup returns FileError.
LookupResult lookUpPrefix(Screen& s, Params& p, Side side, const std::string& qthPath = kQthFileName);

// Lists the records whose stored prefix begins with firstChar (upper-cased),
// 14 to a page; a record that does not begin with it ends a run, and each run
// counts towards its own pages. firstChar 0 asks for the character first.
void showCountryList(Screen& s, const Params& p, int firstChar = 0, const std::string& qthPath = kQthFileName);

}  // namespace orba
