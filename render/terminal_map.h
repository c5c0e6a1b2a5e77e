// The map on a terminal: two rows of the picture to a character row (Unicode
// upper half blocks, the upper pixel in the foreground colour, the lower in
// the background), in 24-bit, 256 or the program's 16 colours, or as plain
// characters.
#pragma once

#include <string>

#include "render/legend.h"

namespace orba {

enum class ColourMode { None, Pc16, Palette256, TrueColour };

// What the terminal says it can show: none when noColour is asked or NO_COLOR
// is set (to anything), 24-bit when COLORTERM is truecolor or 24bit, 256 when
// TERM names a 256-colour terminal, else the 16 colours. Null for unset.
ColourMode colourModeFor(bool noColour, const char* NO_COLOR, const char* COLORTERM, const char* TERM);

// The heading, the map, its edge labels and the legend, as text with the
// colour sequences, at most columns wide and, with a line left for the
// shell's prompt, rows high. An azimuthal map stands centred with its edge
// drawn; a plate carree map has latitudes at the left and longitudes below.
std::string terminalMap(const MapLayers& m, int columns, int rows, ColourMode mode);

}  // namespace orba
