// The terminal map: colour sequences per character cell, half blocks for
// two pixels a cell, a legend line of coloured swatches.
#include "render/terminal_map.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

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

// The disc's edge on an azimuthal map.
const Ink kEdge{{128, 128, 128}, 8};

std::string fgOnly(const Ink& fg, ColourMode mode) {
  switch (mode) {
    case ColourMode::TrueColour:
      return "\x1b[38;2;" + std::to_string(fg.rgb.r) + ";" + std::to_string(fg.rgb.g) + ";" + std::to_string(fg.rgb.b) +
             "m";
    case ColourMode::Palette256: return "\x1b[38;5;" + std::to_string(cube(fg.rgb)) + "m";
    case ColourMode::Pc16: return "\x1b[" + pcForegroundCode(fg.pc, ColourDepth::Ansi16) + "m";
    case ColourMode::None: break;
  }
  return "";
}

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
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
    const int w = 1 + (swatch.empty() ? 0 : 2 + 1) + int(label.size());
    if (width + w > columns) {
      lines.push_back(line);
      line.clear();
      width = 0;
    }
    line += " " + (swatch.empty() ? "" : swatch + " ") + label;
    width += w;
  };
  const std::string reset = mode == ColourMode::None ? "" : "\x1b[0m";
  for (const LegendStep& s : m.legend.steps) {
    Ink ink{s.colour, s.pc};
    if (mode == ColourMode::None && s.symbol == ' ') {
      // Its cells are blank: the legend says so, as it shows no swatch.
      add("", "blank " + s.label);
      continue;
    }
    const std::string swatch = mode == ColourMode::None ? std::string(2, s.symbol) : sgr(ink, ink, mode) + "  " + reset;
    add(swatch, s.label);
  }
  auto overlay = [&](Ink ink, char plain, const std::string& label) {
    add(mode == ColourMode::None ? std::string(2, plain) : sgr(ink, ink, mode) + "  " + reset, label);
  };
  if (m.coast) overlay({{210, 210, 210}, 7}, '#', "coast");
  if (m.sun) overlay({{70, 130, 255}, 9}, '~', "greyline");
  overlay({{255, 0, 255}, 13}, '@', m.centre.name.empty() ? "local site" : m.centre.name);
  if (!m.marks.empty()) overlay({{0, 255, 255}, 11}, '*', "marks");
  if (dynamic_cast<const AzimuthalEquidistant*>(m.projection)) overlay(kEdge, 'o', "edge (antipode)");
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
  const auto* plate = dynamic_cast<const PlateCarree*>(m.projection);
  const bool disc = dynamic_cast<const AzimuthalEquidistant*>(m.projection) != nullptr;
  // A plate carree map has its latitudes in a margin at the left and its
  // longitudes on a line below.
  const int margin = plate ? 4 : 0;
  const std::vector<std::string> legend = legendLines(m, columns, mode);
  // Below the map: the longitudes, the legend and the shell's prompt.
  rows = std::max(rows - int(m.heading.size()) - int(legend.size()) - (plate ? 1 : 0) - 1, 5);
  const double aspect = m.projection->aspect();
  // With half blocks a pixel is square: a cell is twice as high as wide.
  const int perCell = mode == ColourMode::None ? 1 : 2;
  int width = columns - margin;
  int height = int(std::lround(width / aspect / (perCell == 1 ? 2 : 1)));
  int cellRows = (height + perCell - 1) / perCell;
  if (cellRows > rows) {
    cellRows = rows;
    height = rows * perCell;
    width = std::min(columns - margin, int(std::lround(height * aspect * (perCell == 1 ? 2 : 1))));
  }
  height = std::max(height, perCell);
  const Raster r = rasterise(m, width, height, true);
  // The disc stands in the middle of the terminal.
  const std::string indent(std::size_t(disc ? (columns - width) / 2 : 0), ' ');
  // Outside the disc, next to a pixel inside it: the disc's edge.
  auto edge = [&](int x, int y) {
    if (!disc || r.step(x, y) != -2 || r.over(x, y) != Overlay::None) return false;
    for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
      const int xx = x + dx, yy = y + dy;
      if (xx >= 0 && yy >= 0 && xx < width && yy < height && r.step(xx, yy) != -2) return true;
    }
    return false;
  };
  // The latitude labels: each graticule latitude at the row it falls on.
  std::vector<std::string> left(std::size_t(height), "");
  double grat = 30;
  if (plate) {
    const Region& g = plate->region();
    grat = graticuleStep(g.south, g.north, g.width());
    for (double lat = std::ceil(g.south / grat) * grat; lat <= g.north + 1e-9; lat += grat) {
      const int y = std::clamp(int((g.north - lat) / (g.north - g.south) * height), 0, height - 1);
      left[std::size_t(y / perCell)] = latitudeLabel(lat);
    }
  }
  auto label = [&](int row) {
    std::string t = left[std::size_t(row)];
    return std::string(std::size_t(std::max(0, margin - 1 - int(t.size()))), ' ') + t + " ";
  };

  std::string out;
  for (const std::string& h : m.heading) out += clip(h, columns) + "\n";
  for (int row = 0; row * perCell < height; ++row) {
    if (mode == ColourMode::None) {
      std::string line = indent + (plate ? label(row) : "");
      for (int x = 0; x < width; ++x) line += edge(x, row) ? 'o' : plainChar(m, r, x, row);
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out += line + "\n";
      continue;
    }
    out += indent + (plate ? label(row) : "");
    std::string last;
    for (int x = 0; x < width; ++x) {
      const int y0 = row * 2, y1 = std::min(y0 + 1, height - 1);
      // A pixel off the map (outside the disc, not its edge) shows the
      // terminal's own background.
      auto ink = [&](int y) -> std::optional<Ink> {
        if (edge(x, y)) return kEdge;
        if (r.step(x, y) == -2 && r.over(x, y) == Overlay::None) return std::nullopt;
        return inkOf(m, r, x, y);
      };
      const std::optional<Ink> top = ink(y0), bottom = ink(y1);
      std::string code, glyph = "\u2580";
      if (top && bottom)
        code = sgr(*top, *bottom, mode);
      else if (top)
        code = "\x1b[0m" + fgOnly(*top, mode);
      else if (bottom)
        code = "\x1b[0m" + fgOnly(*bottom, mode), glyph = "\u2584";
      else
        code = "\x1b[0m", glyph = " ";
      if (code != last) out += code, last = code;
      out += glyph;
    }
    out += "\x1b[0m\n";
  }
  if (plate) {
    // The longitudes under the columns they fall on, as many as fit.
    const Region& g = plate->region();
    std::string line(std::size_t(margin + width + 8), ' ');
    std::vector<std::pair<int, std::string>> labels;
    for (double lon = -180; lon <= 180 + 1e-9; lon += grat) {
      auto q = m.projection->forward({g.south, lon});
      if (!q || (lon > 179.9 && g.wholeWorld())) continue;
      const std::string t = longitudeLabel(lon);
      labels.push_back({margin + std::clamp(int(q->x * width) - int(t.size()) / 2, -margin, width - int(t.size())), t});
    }
    std::sort(labels.begin(), labels.end());
    int free = 0;
    for (const auto& [x, t] : labels) {
      if (x < free) continue;
      line.replace(std::size_t(x), t.size(), t);
      free = x + int(t.size()) + 1;
    }
    out += clip(trimmed(line), columns) + "\n";
  }
  for (const std::string& l : legend) out += l + "\n";
  return out;
}

}  // namespace orba
