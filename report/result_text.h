// The words, marks and colours of results, made from the numbers the runners
// and the rating return: a band status as band openings word it, the single
// calculation's skip text, a chart row's LUF and E-layer mark and the colour
// of a chart cell. The screens, the print-outs, the command line, its JSON
// and the pictures all take them from here.
#pragma once

#include <string>

#include "rating/band_rating.h"
#include "runners/runners.h"
#include "settings/params.h"

namespace orba {

// "Closed", "Good", "Fair", "Poor", or above the MUF the circuit probability
// right-aligned in three with its sign ("  7%", " 42%").
std::string statusText(const BandStatus& s);

// The skip text: " f over MUF" above CMUF, else the skip distance with its
// leading blank and " km".
std::string skipText(float FT, float CMUF, int16 SKIPKM);

// " " when the row shows no LUF (lufBelowMuf), else its text form with one
// more blank in front for a one-digit LUF (" 7" becomes "  7").
std::string lufText(int16 LUF, float MUF);

// "E" when the E layer carried most of the row, "e" some, else "".
std::string eModeMark(ELayer layer);

// Foreground colour of a chart cell on the screen and in the chart picture,
// chosen from its level (its shade) before the marks above the MUF replace it.
int chartShadeColour(const ColourTable& C, char shade);

}  // namespace orba
