// The colours of the text output as a terminal is told them: as exact RGB
// where the terminal takes 24-bit colour, as one of the 256 indexed colours
// where it takes those, and as the terminal's own 16 ANSI colours otherwise;
// the one rule for whether text output is coloured at all; and the one maker
// of the escape sequences text output writes (the terminal backend writes its
// own).
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace orba {

enum class ColourDepth { Ansi16, Indexed256, TrueColour };

struct PcRgb {
  std::uint8_t r = 0, g = 0, b = 0;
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

// Whether text output is coloured: not when plain text is asked for
// (--no-color), not when NO_COLOR is set to a non-empty value (null: unset),
// not when the output is not a terminal.
bool colourWanted(bool plainAsked, const char* NO_COLOR, bool toTerminal);
// The same rule read from this process: NO_COLOR from the environment, and
// out a terminal when it is standard output and that is a terminal. The
// terminal's depth, or none for plain text.
std::optional<ColourDepth> textColourDepth(bool plainAsked, const std::ostream& out);

// The index among the 256 colours (16 to 255, whose values every terminal
// shares) nearest to c.
int nearestIndexed(PcRgb c);

// A colour as each depth names it: its RGB, its index among the 256 and the
// nearest of the 16 PC colours.
struct TerminalColour {
  PcRgb rgb;
  int indexed = 0;
  int pc = 0;
};
// PC colour pc (0 to 15): the palette's RGB and its nearest indexed colour.
TerminalColour pcTerminalColour(int pc);
// A colour of a picture: its RGB, its place in the 6x6x6 colour cube of the
// 256 (each channel rounded to one of six steps), and pc.
TerminalColour pictureTerminalColour(PcRgb rgb, int pc);

// The SGR parameters (no ESC "[" and no "m") for foreground fg on background
// bg, or on the terminal's own ground where bg is null. On 16 colours a
// background's pc is 0 to 15 (8 and up the bright backgrounds).
std::string colourCodes(const TerminalColour& fg, const TerminalColour* bg, ColourDepth depth);

// The same for PC foreground fg (16 and up blink) on PC background bg (0 to 15).
std::string pcColourCodes(int fg, int bg, ColourDepth depth);
// The same for a PC foreground alone (0 to 15), on the terminal's own ground.
std::string pcForegroundCode(int fg, ColourDepth depth);

// The escape sequence ESC "[" parameters final: with final 'm' the colours of
// the SGR parameters (colourCodes, pcColourCodes; "0" the terminal's own), with
// 'K' the rest of the line cleared. Every escape sequence of the text
// outputs (the terminal map, the dx table, a progress line) is made here.
std::string escapeSequence(std::string_view parameters, char final = 'm');

}  // namespace orba
