// Presentation mode selection: the chart, band-openings and analysis
// presentations, the two enhancement toggles and the band-openings emission.
#pragma once

#include <string>

#include "screen/screen.h"
#include "settings/params.h"

namespace orba {

// Main-menu option M (fromSetup false) and set-up option P (fromSetup true,
// band openings refused). Writes PMODE, PVAR, SPMODES and EMCODE.
void modeScreen(Screen& s, Params& p, bool fromSetup);

// Asks for a band-openings emission of the emission table until one's code
// is typed; stores it in EMCODE.
void emissionScreen(Screen& s, Params& p);

// Applies a two-letter code (upper case) of the mode screen; false for an
// unknown code. XA and XC toggle the enhancements (XC clears long path).
bool applyModeCode(Params& p, const std::string& code);

}  // namespace orba
