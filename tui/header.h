// The four-row title band that every screen of the prediction program starts with.
#pragma once

#include "screen/screen.h"
#include "settings/params.h"

namespace orba {

// Clears the screen and draws the title band in its fixed colours; leaves the
// cursor at row 5, column 1 with CLR(1) on CLR(7).
void showHeader(Screen& s, const Params& p);

}  // namespace orba
