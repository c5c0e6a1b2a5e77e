// PC colours as SGR parameters at each colour depth.
#include "screen/pc_colours.h"

#include <cstdlib>
#include <cstring>

namespace orba {

namespace {

// PC colour order (blue = 1, red = 4) to ANSI order (red = 1, blue = 4).
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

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

}  // namespace

ColourDepth colourDepthFor(const char* COLORTERM, const char* TERM) {
  if (COLORTERM && (std::strcmp(COLORTERM, "truecolor") == 0 || std::strcmp(COLORTERM, "24bit") == 0))
    return ColourDepth::TrueColour;
  if (TERM && std::strstr(TERM, "256color")) return ColourDepth::Indexed256;
  return ColourDepth::Ansi16;
}

ColourDepth terminalColourDepth() { return colourDepthFor(std::getenv("COLORTERM"), std::getenv("TERM")); }

int nearestIndexed(PcRgb c) {
  int best = 16;
  long bestDistance = -1;
  for (int i = 16; i < 256; ++i) {
    const PcRgb v = indexedRgb(i);
    const long dr = long(v.r) - c.r, dg = long(v.g) - c.g, db = long(v.b) - c.b;
    const long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

std::string pcColourCodes(int fg, int bg, ColourDepth depth) {
  const bool blink = fg >= 16;
  fg &= 15;
  bg &= 15;
  std::string out = blink ? "5;" : "";
  switch (depth) {
    case ColourDepth::TrueColour:
      return out + "38;2;" + rgbText(kPcPalette[std::size_t(fg)]) + ";48;2;" + rgbText(kPcPalette[std::size_t(bg)]);
    case ColourDepth::Indexed256:
      return out + "38;5;" + std::to_string(nearestIndexed(kPcPalette[std::size_t(fg)])) + ";48;5;" +
             std::to_string(nearestIndexed(kPcPalette[std::size_t(bg)]));
    case ColourDepth::Ansi16: break;
  }
  return out + std::to_string(fg >= 8 ? 90 + kAnsi[fg - 8] : 30 + kAnsi[fg]) + ";" +
         std::to_string(bg >= 8 ? 100 + kAnsi[bg - 8] : 40 + kAnsi[bg]);
}

std::string pcForegroundCode(int fg, ColourDepth depth) {
  fg &= 15;
  switch (depth) {
    case ColourDepth::TrueColour: return "38;2;" + rgbText(kPcPalette[std::size_t(fg)]);
    case ColourDepth::Indexed256: return "38;5;" + std::to_string(nearestIndexed(kPcPalette[std::size_t(fg)]));
    case ColourDepth::Ansi16: break;
  }
  return std::to_string(fg >= 8 ? 90 + kAnsi[fg - 8] : 30 + kAnsi[fg]);
}

}  // namespace orba
