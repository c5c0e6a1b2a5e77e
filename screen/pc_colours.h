// The 16 colours of the text screens as a terminal is told them: as the
// exact RGB of the classic text palette where the terminal takes 24-bit
// colour, as the nearest of the 256 indexed colours where it takes those, and
// as the terminal's own 16 ANSI colours otherwise.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace orba {

enum class ColourDepth { Ansi16, Indexed256, TrueColour };

struct PcRgb {
  std::uint8_t r, g, b;
};

// The classic text palette, in PC colour order (1 blue, 4 red, 7 light grey).
inline constexpr std::array<PcRgb, 16> kPcPalette{{{0, 0, 0},
                                                   {0, 0, 170},
                                                   {0, 170, 0},
                                                   {0, 170, 170},
                                                   {170, 0, 0},
                                                   {170, 0, 170},
                                                   {170, 85, 0},
                                                   {170, 170, 170},
                                                   {85, 85, 85},
                                                   {85, 85, 255},
                                                   {85, 255, 85},
                                                   {85, 255, 255},
                                                   {255, 85, 85},
                                                   {255, 85, 255},
                                                   {255, 255, 85},
                                                   {255, 255, 255}}};

// COLORTERM "truecolor" or "24bit": 24-bit; else a TERM naming 256 colours;
// else 16. Either may be null.
ColourDepth colourDepthFor(const char* COLORTERM, const char* TERM);
// The depth of the terminal this process runs in, from its environment.
ColourDepth terminalColourDepth();

// The index among the 256 colours (16 to 255, whose values every terminal
// shares) nearest to c.
int nearestIndexed(PcRgb c);

// The SGR parameters (no ESC "[" and no "m") for PC foreground fg (16 and up
// blink) on PC background bg (0 to 15).
std::string pcColourCodes(int fg, int bg, ColourDepth depth);
// The same for a foreground alone (0 to 15), on the terminal's own ground.
std::string pcForegroundCode(int fg, ColourDepth depth);

}  // namespace orba
