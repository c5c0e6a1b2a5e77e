// The delivered location list as text, and writing a fresh location file from it.
//
// Text list format: one record per line, "PREFIX|LATITUDE|LONGITUDE|NAME"
// (degrees, north and west positive); blank lines and lines starting with
// '#' are ignored. The Q record and the end marker are added by writeQthFile.
#pragma once

#include <string>
#include <vector>

#include "locations/qth_file.h"

namespace orba {

// True for a prefix of 1 to 4 characters from "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ".
bool validPrefix(const std::string& prefix);

// A latitude or longitude of an imported list: the whole field one number
// (the one number reader's form) from -limit to limit degrees, into out.
bool readDegrees(const std::string& field, double limit, float& out);

// Parses a text list. On a malformed line returns false with "line N: reason".
bool parseQthList(const std::string& text, std::vector<QthRecord>& out, std::string& error);

// Writes records, then the Q record (when the list has none) and the end
// marker, to a new file at path, by qthWriteAll (more records than a
// location file holds are refused as full, nothing written). Refuses
// to replace an existing file unless overwrite is set. Returns false with a
// reason.
bool writeQthFile(const std::string& path, const std::vector<QthRecord>& records, bool overwrite, std::string& error);

}  // namespace orba
