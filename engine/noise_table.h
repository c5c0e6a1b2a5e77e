// The receive-noise table of the 23 noise zones and the loading of NOISE and
// NOISEOFS for the zone in use.
#pragma once

#include <cstdint>
#include <string>

#include "settings/params.h"

namespace orba {

// Table row 1..23 of a zone code ("1".."9", "0", "H", "A", "P", "C", "G",
// "VE1".."VE8"); 0 for "L", "R" and any other code.
int noiseRow(const std::string& zone);

// Table value of row 1..23, column 1..24.
std::int16_t noiseTable(int row, int column);

// Fills NOISE(1..24) and NOISEOFS for ZONE: the table row and offset 0; the
// user's LOCNOISE for "L"; row 1 and 15 - 0.4*|LLAT| for "R" and unknown codes.
void loadNoiseValues(Params& p);

}  // namespace orba
