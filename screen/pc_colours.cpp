// PC colours as SGR parameters at each colour depth; when text is coloured;
// the escape sequences of text output.
#include "screen/pc_colours.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace orba {

namespace {

// PC colour order (blue = 1, red = 4) to ANSI order (red = 1, blue = 4).
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Takes 16 to 255 only; a smaller i would index kLevel with a negative number. From 232 on the
// entries are a grey ramp, below that a 6x6x6 cube with red as the slowest digit: 196 gives c =
// 180, so the digits are 5, 0, 0 and the colour 255, 0, 0.
PcRgb indexedRgb(int i) {
  if (i >= 232) {
    const auto v = std::uint8_t(8 + 10 * (i - 232));
    return {v, v, v};
  }
  constexpr std::uint8_t kLevel[6] = {0, 95, 135, 175, 215, 255};
  const int c = i - 16;
  return {kLevel[c / 36], kLevel[c / 6 % 6], kLevel[c % 6]};
}

std::string rgbText(PcRgb c) { return std::to_string(c.r) + ";" + std::to_string(c.g) + ";" + std::to_string(c.b); }

// The 16 ANSI colours: 30 to 37 and 90 to 97 for a foreground, plus 10 for a background.
int ansiCode(int pc, bool background) {
  // Bright blue, pc 9, as a background: kAnsi[1] is 4, so 90 + 4 + 10 = 104.
  return (pc >= 8 ? 90 + kAnsi[pc - 8] : 30 + kAnsi[pc]) + (background ? 10 : 0);
}

}  // namespace

ColourDepth colourDepthFor(const char* COLORTERM, const char* TERM) {
  if (COLORTERM && (std::strcmp(COLORTERM, "truecolor") == 0 || std::strcmp(COLORTERM, "24bit") == 0))
    return ColourDepth::TrueColour;
  // A substring match, so that names such as xterm-256color count too.
  if (TERM && std::strstr(TERM, "256color")) return ColourDepth::Indexed256;
  return ColourDepth::Ansi16;
}

ColourDepth terminalColourDepth() { return colourDepthFor(std::getenv("COLORTERM"), std::getenv("TERM")); }

bool colourWanted(bool plainAsked, const char* NO_COLOR, bool toTerminal) {
  return !plainAsked && !(NO_COLOR && *NO_COLOR) && toTerminal;
}

std::optional<ColourDepth> textColourDepth(bool plainAsked, const std::ostream& out) {
  // The stream is compared by address, so text written to a file or string stream stays plain even
  // while standard output is a terminal.
  const bool toTerminal = &out == &std::cout && ::isatty(STDOUT_FILENO) != 0;
  if (!colourWanted(plainAsked, std::getenv("NO_COLOR"), toTerminal)) return std::nullopt;
  return terminalColourDepth();
}

int nearestIndexed(PcRgb c) {
  int best = 16;
  long bestDistance = -1;
  for (int i = 16; i < 256; ++i) {
    const PcRgb v = indexedRgb(i);
    const long dr = long(v.r) - c.r, dg = long(v.g) - c.g, db = long(v.b) - c.b;
    const long d = dr * dr + dg * dg + db * db;
    // The strict comparison keeps the lowest index on a tie; the negative start value lets the
    // first candidate in.
    if (bestDistance < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

TerminalColour pcTerminalColour(int pc) {
  const PcRgb rgb = kPcPalette[std::size_t(pc & 15)];
  return {rgb, nearestIndexed(rgb), pc & 15};
}

TerminalColour pictureTerminalColour(PcRgb rgb, int pc) {
  // Channels become cube digits 0 to 5 directly, without a search: 255, 85, 0 gives 5, 2, 0 and so
  // 16 + 180 + 12 + 0 = 208.
  auto level = [](int v) { return int(std::lround(v / 255.0 * 5)); };
  return {rgb, 16 + 36 * level(rgb.r) + 6 * level(rgb.g) + level(rgb.b), pc & 15};
}

std::string colourCodes(const TerminalColour& fg, const TerminalColour* bg, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::TrueColour: return "38;2;" + rgbText(fg.rgb) + (bg ? ";48;2;" + rgbText(bg->rgb) : "");
    case ColourDepth::Indexed256:
      return "38;5;" + std::to_string(fg.indexed) + (bg ? ";48;5;" + std::to_string(bg->indexed) : "");
    case ColourDepth::Ansi16: break;
  }
  // The 16-colour case breaks out of the switch to here. It uses only pc; rgb and indexed play no
  // part.
  return std::to_string(ansiCode(fg.pc, false)) + (bg ? ";" + std::to_string(ansiCode(bg->pc, true)) : "");
}

std::string pcColourCodes(int fg, int bg, ColourDepth depth) {
  const TerminalColour back = pcTerminalColour(bg);
  // Blink is a separate parameter put before the colours, since pcTerminalColour keeps only the
  // low four bits. Foreground 20 on background 1 at 16 colours: 20 & 15 = 4 gives 31, the
  // background gives 44, and the result is "5;31;44".
  return (fg >= 16 ? "5;" : "") + colourCodes(pcTerminalColour(fg), &back, depth);
}

std::string pcForegroundCode(int fg, ColourDepth depth) { return colourCodes(pcTerminalColour(fg), nullptr, depth); }

std::string escapeSequence(std::string_view parameters, char final) {
  std::string s = "\x1b[";
  s += parameters;
  s += final;
  return s;
}

}  // namespace orba
