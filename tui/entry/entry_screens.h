// The parameter entry screens of the main menu: date and time, solar indices
// and frequency, site coordinates, and power, bandwidth, site noise and antennas.
#pragma once

#include "screen/screen.h"
#include "settings/params.h"
#include "tui/state.h"

namespace orba {

// Date and time. With DTSTART 0 (start-up, clock time asked for) nothing is
// shown: the date and time come from the clock. Otherwise OPTKEY "D" shows the
// box first (Space: entry from the year, "I": 15 Dec 1963 00:00, other keys:
// clock), and "T" enters the hour and minute.
void dateTimeScreen(Screen& s, Params& p, const MainState& m);

// Solar flux, sunspot number, A and K index and frequency, chosen by OPTKEY
// "S", "N", "K" or "F".
void solarScreen(Screen& s, Params& p, const MainState& m);

// Latitude and longitude of one site, drawn on the present screen (the prefix
// lookup's screen for L and R, the operating options' screen from the set-up
// menu). Stores the values and applies the site separation.
void coordinateScreen(Screen& s, Params& p, bool remote, bool fromSetup);

// Option P: remote power, receiver bandwidth, site noise class, then the
// antennas and their heights on a second screen.
void powerScreen(Screen& s, Params& p);

}  // namespace orba
