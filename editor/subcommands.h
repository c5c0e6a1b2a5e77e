// orbaqth's command line: the subcommands list, find, add, set and delete,
// which work on the location file as the editor's menu does, and the options
// --import, --import-calls and --version.
//
// The records keep the editor's rules: a prefix of 1 to 4 letters and digits
// 1 to 9 (no 0) not beginning with Q, a latitude from -89.9 to 89.9 and a
// longitude from -180 to 180 (degrees, north and west positive), a name of 1
// to 24 printable characters with single blanks between words. A new record
// takes the first deleted one's place, else the end marker's (a new end
// marker goes behind it); a deleted record is overwritten with "????", so the
// file never shrinks. Every change writes the whole file anew beside the old
// one and renames it over it, so a failed write (a full disk, a read-only
// file) leaves the file as it was.
//
// Exit statuses: 0 done, 1 the prefix is not in the file or the file is
// missing, damaged or cannot be written, 2 bad input (one line on stderr).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "files/file_places.h"

namespace orba {

// The status runQthCommand returns when no subcommand or option was given:
// the caller runs the interactive editor.
inline constexpr int kRunEditor = -1;

// Runs orbaqth with the arguments after the program name (--qth already
// taken out of them) on the location file places finds.
int runQthCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, FilePlaces& places);

}  // namespace orba
