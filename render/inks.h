// The colours the pictures and the terminal map draw in, apart from the steps
// of their legends (those come with the values): one role for each thing
// drawn, one row per role, as the screens have theirs (screen/colours.h).
//
// A row holds the colour as the drawing library takes it (red, green, blue
// and opacity, 0 to 1) and the PC colour (0 to 15) that stands for it on a
// terminal of 16 colours. A role drawn on both the terminal and the pictures
// is one row, so that both show it alike; where a terminal draws a thing in
// its own way (pixels, not lines) its role says so.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "screen/pc_colours.h"

namespace orba {

enum class Ink : int {
  Page,
  Text,
  Halo,
  SwatchEdge,
  Land,
  Sea,
  NoStep,
  OffFrame,
  Graticule,
  CoastHalo,
  Coast,
  Greyline,
  SunRays,
  SunDisc,
  Site,
  Mark,
  ChartGround,
  ChartGrid,
  ChartMuf,
  ChartLuf,
  NotComputed,
  HeatGrid,
  HeatMuf,
  HeatLuf,
  Optimum,
  Now,
  HatchSwatch,
  HatchOnLight,
  HatchOnDark,
  TerminalCoastOnDark,
  TerminalCoastOnLight,
  TerminalGreyline,
  TerminalEdge,
  TerminalOutsideRegion,
  TerminalNoValue,
};

struct InkColour {
  double red, green, blue;  // 0 to 1
  double alpha;             // opacity, 0 to 1
  int pc;                   // the PC colour of a 16-colour terminal
};

// A colour given in whole RGB (0 to 255), opaque.
constexpr InkColour rgbInk(int red, int green, int blue, int pc) {
  return {red / 255.0, green / 255.0, blue / 255.0, 1, pc};
}
constexpr InkColour pcInk(int pc) {
  const PcRgb c = kPcPalette[std::size_t(pc)];
  return rgbInk(c.r, c.g, c.b, pc);
}

struct InkRow {
  Ink role;
  InkColour colour;
};

// The table: one row per role, in the order of Ink.
inline constexpr InkRow kInks[] = {
    {Ink::Page, {1, 1, 1, 1, 15}},             // the white page under every picture
    {Ink::Text, {0, 0, 0, 1, 0}},              // text, frames, outlines, the casing of lines
    {Ink::Halo, {1, 1, 1, 1, 15}},             // round a site's name, so that it reads on every step
    {Ink::SwatchEdge, {0.3, 0.3, 0.3, 1, 8}},  // the edge of a legend's swatch
    // A map: what lies under and over the values.
    {Ink::Land, rgbInk(214, 205, 180, 6)},         // outside the grid's region
    {Ink::Sea, rgbInk(190, 214, 235, 7)},          // outside the grid's region
    {Ink::NoStep, rgbInk(235, 235, 235, 7)},       // a point whose step the legend lacks
    {Ink::OffFrame, {0, 0, 0, 0, 0}},              // outside the projection's frame: clear
    {Ink::Graticule, {0.35, 0.35, 0.35, 0.6, 8}},  // the lines of latitude and longitude
    {Ink::CoastHalo, {0.85, 0.85, 0.85, 0.8, 7}},  // a light edge under the coast, for the dark steps
    {Ink::Coast, {0.1, 0.1, 0.1, 1, 0}},           // coastlines and borders
    {Ink::Greyline, {0.15, 0.35, 1, 1, 9}},        // the day/night terminator
    {Ink::SunRays, {1, 0.55, 0, 1, 6}},            // the ring and rays of the sun overhead
    {Ink::SunDisc, {1, 1, 0.85, 1, 14}},           // its light centre
    {Ink::Site, rgbInk(255, 0, 255, 13)},          // the local site
    {Ink::Mark, rgbInk(0, 230, 230, 11)},          // the points of a file of marks
    // The chart in the screen's look.
    {Ink::ChartGround, pcInk(7)},          // the cells' ground, the screen's grey
    {Ink::ChartGrid, {0, 0, 0, 0.25, 0}},  // every 5 MHz and every 6 hours
    {Ink::ChartMuf, {0.85, 0, 0, 1, 4}},   // the MUF curve and its swatch
    {Ink::ChartLuf, {0, 0.45, 0, 1, 2}},   // each hour's LUF and its swatch
    // The heat map.
    {Ink::NotComputed, rgbInk(225, 225, 225, 7)},  // above 1.2 MUF
    {Ink::HeatGrid, {0.5, 0.5, 0.5, 0.35, 8}},     // every 5 MHz and every 6 hours
    {Ink::HeatMuf, rgbInk(255, 255, 255, 15)},     // the MUF line, over a dark casing
    {Ink::HeatLuf, rgbInk(0, 220, 255, 11)},       // the LUF line, dashed, over a dark casing
    {Ink::Optimum, rgbInk(255, 0, 255, 13)},       // the frame of each hour's optimum cell
    {Ink::Now, rgbInk(40, 90, 255, 9)},            // the frame of the prediction's hour and its time
    {Ink::HatchSwatch, rgbInk(170, 170, 170, 7)},  // the ground of the multipath swatch
    {Ink::HatchOnLight, {0, 0, 0, 0.75, 0}},       // the multipath hatch on a light cell
    {Ink::HatchOnDark, {1, 1, 1, 0.75, 15}},       // and on a dark one
    // The terminal map draws pixels, not lines: its coast reads on the step
    // under it, its greyline on the terminal's dark ground.
    {Ink::TerminalCoastOnDark, rgbInk(210, 210, 210, 7)},
    {Ink::TerminalCoastOnLight, rgbInk(60, 60, 60, 8)},
    {Ink::TerminalGreyline, rgbInk(70, 130, 255, 9)},
    {Ink::TerminalEdge, rgbInk(128, 128, 128, 8)},        // round the disc of an azimuthal map
    {Ink::TerminalOutsideRegion, rgbInk(40, 40, 40, 8)},  // inside the frame, outside the grid's region
    {Ink::TerminalNoValue, rgbInk(0, 0, 0, 0)},           // a pixel without a step
};

constexpr bool inksInOrder() {
  for (std::size_t i = 0; i < std::size(kInks); ++i)
    if (kInks[i].role != Ink(i)) return false;
  return std::size(kInks) == std::size_t(Ink::TerminalNoValue) + 1;
}
static_assert(inksInOrder(), "kInks holds one row per role, in the order of Ink");

constexpr const InkColour& inkColour(Ink role) { return kInks[std::size_t(role)].colour; }

// A role's colour in whole RGB, as a terminal and a legend's swatch take it.
inline PcRgb inkRgb(Ink role) {
  const InkColour& c = inkColour(role);
  auto byte = [](double v) { return std::uint8_t(std::lround(v * 255)); };
  return {byte(c.red), byte(c.green), byte(c.blue)};
}

}  // namespace orba
