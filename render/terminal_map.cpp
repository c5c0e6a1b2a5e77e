// The terminal map: colour sequences per character cell, half blocks for
// two pixels a cell, a legend line of coloured swatches.
#include "render/terminal_map.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/overlay.h"
#include "screen/pc_colours.h"

namespace orba {

namespace {

struct Ink {
  Rgb rgb;
  int pc = 0;
};

Ink inkOf(const MapLayers& m, const Raster& r, int x, int y) {
  const int s = r.step(x, y);
  Ink base{{0, 0, 0}, 0};
  if (s >= 0 && s < int(m.legend.steps.size()))
    base = {m.legend.steps[std::size_t(s)].colour, m.legend.steps[std::size_t(s)].pc};
  if (s == -1) base = {{40, 40, 40}, 8};  // inside the frame, outside the grid's region
  switch (r.over(x, y)) {
    case Overlay::Coast: {
      const int light = base.rgb.r * 3 + base.rgb.g * 6 + base.rgb.b;
      return light > 1100 ? Ink{{60, 60, 60}, 8} : Ink{{210, 210, 210}, 7};
    }
    case Overlay::Greyline: return {{70, 130, 255}, 9};
    case Overlay::Site: return {{255, 0, 255}, 13};
    case Overlay::Mark: return {{0, 255, 255}, 11};
    case Overlay::None: break;
  }
  return base;
}

int cube(Rgb c) {
  auto level = [](int v) { return int(std::lround(v / 255.0 * 5)); };
  return 16 + 36 * level(c.r) + 6 * level(c.g) + level(c.b);
}

std::string sgr(const Ink& fg, const Ink& bg, ColourMode mode) {
  auto t = [](Rgb c) { return std::to_string(c.r) + ";" + std::to_string(c.g) + ";" + std::to_string(c.b); };
  switch (mode) {
    case ColourMode::TrueColour: return "\x1b[38;2;" + t(fg.rgb) + ";48;2;" + t(bg.rgb) + "m";
    case ColourMode::Palette256:
      return "\x1b[38;5;" + std::to_string(cube(fg.rgb)) + ";48;5;" + std::to_string(cube(bg.rgb)) + "m";
    case ColourMode::Pc16: return "\x1b[" + pcColourCodes(fg.pc, bg.pc, ColourDepth::Ansi16) + "m";
    case ColourMode::None: break;
  }
  return "";
}

char plainChar(const MapLayers& m, const Raster& r, int x, int y) {
  switch (r.over(x, y)) {
    case Overlay::Coast: return '#';
    case Overlay::Greyline: return '~';
    case Overlay::Site: return '@';
    case Overlay::Mark: return '*';
    case Overlay::None: break;
  }
  const int s = r.step(x, y);
  if (s >= 0 && s < int(m.legend.steps.size())) return m.legend.steps[std::size_t(s)].symbol;
  return ' ';
}

std::string clip(const std::string& line, int columns) {
  return int(line.size()) > columns ? line.substr(0, std::size_t(columns)) : line;
}

// The legend as lines no wider than columns: a swatch (or the plain symbol)
// and the label of each step, then the marks drawn over the map.
std::vector<std::string> legendLines(const MapLayers& m, int columns, ColourMode mode) {
  std::vector<std::string> lines;
  std::string line = m.legend.title + ":";
  int width = int(line.size());
  auto add = [&](const std::string& swatch, const std::string& label) {
    const int w = 1 + 2 + 1 + int(label.size());
    if (width + w > columns) {
      lines.push_back(line);
      line.clear();
      width = 0;
    }
    line += " " + swatch + " " + label;
    width += w;
  };
  const std::string reset = mode == ColourMode::None ? "" : "\x1b[0m";
  for (const LegendStep& s : m.legend.steps) {
    Ink ink{s.colour, s.pc};
    const std::string swatch = mode == ColourMode::None ? std::string(2, s.symbol == ' ' ? '_' : s.symbol)
                                                        : sgr(ink, ink, mode) + "  " + reset;
    add(swatch, s.label);
  }
  auto overlay = [&](Ink ink, char plain, const std::string& label) {
    add(mode == ColourMode::None ? std::string(2, plain) : sgr(ink, ink, mode) + "  " + reset, label);
  };
  if (m.coast) overlay({{210, 210, 210}, 7}, '#', "coast");
  if (m.sun) overlay({{70, 130, 255}, 9}, '~', "greyline");
  overlay({{255, 0, 255}, 13}, '@', m.centre.name.empty() ? "local site" : m.centre.name);
  if (!m.marks.empty()) overlay({{0, 255, 255}, 11}, '*', "marks");
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

ColourMode colourModeFor(bool noColour, const char* NO_COLOR, const char* COLORTERM, const char* TERM) {
  if (noColour || (NO_COLOR && *NO_COLOR)) return ColourMode::None;
  if (COLORTERM && (std::strcmp(COLORTERM, "truecolor") == 0 || std::strcmp(COLORTERM, "24bit") == 0))
    return ColourMode::TrueColour;
  if (TERM && std::strstr(TERM, "256color")) return ColourMode::Palette256;
  return ColourMode::Pc16;
}

std::string terminalMap(const MapLayers& m, int columns, int rows, ColourMode mode) {
  columns = std::max(columns, 20);
  rows = std::max(rows, 5);
  const double aspect = m.projection->aspect();
  // With half blocks a pixel is square: a cell is twice as high as wide.
  const int perCell = mode == ColourMode::None ? 1 : 2;
  int width = columns;
  int height = int(std::lround(width / aspect / (perCell == 1 ? 2 : 1)));
  int cellRows = (height + perCell - 1) / perCell;
  if (cellRows > rows) {
    cellRows = rows;
    height = rows * perCell;
    width = std::min(columns, int(std::lround(height * aspect * (perCell == 1 ? 2 : 1))));
  }
  height = std::max(height, perCell);
  const Raster r = rasterise(m, width, height, true);

  std::string out;
  for (const std::string& h : m.heading) out += clip(h, columns) + "\n";
  for (int row = 0; row * perCell < height; ++row) {
    if (mode == ColourMode::None) {
      std::string line;
      for (int x = 0; x < width; ++x) line += plainChar(m, r, x, row);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out += line + "\n";
      continue;
    }
    std::string last;
    for (int x = 0; x < width; ++x) {
      const int y0 = row * 2, y1 = std::min(y0 + 1, height - 1);
      Ink top = inkOf(m, r, x, y0), bottom = inkOf(m, r, x, y1);
      if (r.step(x, y0) == -2 && r.over(x, y0) == Overlay::None && r.step(x, y1) == -2 &&
          r.over(x, y1) == Overlay::None) {
        // Outside the disc of an azimuthal map: the terminal's own background.
        if (last != "off") out += "\x1b[0m", last = "off";
        out += " ";
        continue;
      }
      const std::string code = sgr(top, bottom, mode);
      if (code != last) out += code, last = code;
      out += "\u2580";
    }
    out += "\x1b[0m\n";
  }
  for (const std::string& l : legendLines(m, columns, mode)) out += l + "\n";
  return out;
}

}  // namespace orba
