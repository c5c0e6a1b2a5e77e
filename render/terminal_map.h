// The map on a terminal: two rows of the picture to a character row (Unicode
// upper half blocks, the upper pixel in the foreground colour, the lower in
// the background), in 24-bit, 256 or the program's 16 colours, or as plain
// characters.
#pragma once

#include <optional>
#include <string>

#include "render/legend.h"
#include "screen/pc_colours.h"

namespace orba {

// The heading, the map, its edge labels and the legend, as text with the
// colour sequences of depth (none: plain characters), at most columns wide
// and, with a line left for the shell's prompt, rows high. An azimuthal map
// stands centred with its edge drawn; a plate carree map has latitudes at the
// left and longitudes below.
std::string terminalMap(const MapLayers& m, int columns, int rows, std::optional<ColourDepth> depth);

}  // namespace orba
