// The presentation header of the chart and band-openings screens.
#pragma once

#include "report/presentation.h"
#include "screen/screen.h"
#include "settings/params.h"

namespace orba {

// The header of the chart and band-openings screens on the screen: the title
// bar, the date and solar line, the sites and the path or the band-openings line.
void drawPresentationHeader(Screen& s, const Heading& h, const ColourTable& C);
void drawPresentationHeader(Screen& s, const Params& p, const HeaderPath& path);

}  // namespace orba
