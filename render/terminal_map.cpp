// The terminal map: colour sequences per character cell, half blocks for
// two pixels a cell, a legend line of coloured swatches.
#include "render/terminal_map.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "render/inks.h"
#include "render/label_placement.h"
#include "render/overlay.h"
#include "text/text_helpers.h"

namespace orba {

namespace {

using Depth = std::optional<ColourDepth>;

// A role's colour as the terminal is told it.
TerminalColour ink(Ink role) { return pictureTerminalColour(inkRgb(role), inkColour(role).pc); }

TerminalColour inkOf(const MapLayers& m, const Raster& r, int x, int y) {
  const int s = r.step(x, y);
  TerminalColour base = ink(Ink::TerminalNoValue);
  if (s >= 0 && s < int(m.legend.steps.size()))
    base = pictureTerminalColour(m.legend.steps[std::size_t(s)].colour, m.legend.steps[std::size_t(s)].pc);
  if (s == -1) base = ink(Ink::TerminalOutsideRegion);
  switch (r.over(x, y)) {
    case Overlay::Coast: return ink(lightColour(base.rgb) ? Ink::TerminalCoastOnLight : Ink::TerminalCoastOnDark);
    case Overlay::Greyline: return ink(Ink::TerminalGreyline);
    case Overlay::Site: return ink(Ink::Site);
    case Overlay::Mark: return ink(Ink::Mark);
    case Overlay::None: break;
  }
  return base;
}

std::string sgr(const TerminalColour& fg, const TerminalColour* bg, ColourDepth depth) {
  return escapeSequence(colourCodes(fg, bg, depth));
}

// The terminal's own colours again.
const std::string kReset = escapeSequence("0");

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

bool isDisc(const MapLayers& m) { return dynamic_cast<const AzimuthalEquidistant*>(m.projection) != nullptr; }

// The legend as lines no wider than columns: a swatch (or the plain symbol)
// and the label of each step, then the marks drawn over the map.
std::vector<std::string> legendLines(const MapLayers& m, int columns, Depth depth, int namesLeftOut) {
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
  auto swatch = [&](const TerminalColour& c, char plain) {
    return depth ? sgr(c, &c, *depth) + "  " + kReset : std::string(2, plain);
  };
  for (const LegendStep& s : m.legend.steps) {
    if (!depth && s.symbol == ' ')
      add("", "blank " + s.label);  // its cells are blank: the legend says so, as it shows no swatch
    else
      add(swatch(pictureTerminalColour(s.colour, s.pc), s.symbol), s.label);
  }
  if (m.coast) add(swatch(ink(Ink::TerminalCoastOnDark), '#'), "coast");
  if (m.sun) add(swatch(ink(Ink::TerminalGreyline), '~'), "greyline");
  add(swatch(ink(Ink::Site), '@'), m.centre.name.empty() ? "local site" : m.centre.name);
  if (!m.marks.empty()) add(swatch(ink(Ink::Mark), '*'), marksLegendEntry(m.marksLabel, namesLeftOut));
  if (isDisc(m)) add(swatch(ink(Ink::TerminalEdge), 'o'), "edge (antipode)");
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Where the map goes on the terminal: its size in pixels, the pixels a
// character cell holds, the latitude margin at the left and the indent that
// centres a disc.
struct Layout {
  int margin = 0;   // the latitude labels of a plate carree map
  int perCell = 2;  // with half blocks a pixel is square: a cell is twice as high as wide
  int width = 0, height = 0;
  std::string indent;
};

// rows: the character rows the map itself may fill.
Layout layoutFor(const MapLayers& m, int columns, int rows, bool plate, Depth depth) {
  Layout l;
  l.margin = plate ? 4 : 0;
  l.perCell = depth ? 2 : 1;
  const double aspect = m.projection->aspect();
  const double cellShape = l.perCell == 1 ? 2 : 1;  // a plain character is a pixel twice as high as wide
  l.width = columns - l.margin;
  l.height = int(std::lround(l.width / aspect / cellShape));
  if ((l.height + l.perCell - 1) / l.perCell > rows) {
    l.height = rows * l.perCell;
    l.width = std::min(columns - l.margin, int(std::lround(l.height * aspect * cellShape)));
  }
  l.height = std::max(l.height, l.perCell);
  l.indent = std::string(std::size_t(isDisc(m) ? (columns - l.width) / 2 : 0), ' ');
  return l;
}

// A name's characters, one a cell: UTF-8 characters as they are, control
// characters and bytes that are no UTF-8 as '?'.
std::vector<std::string> nameCells(const std::string& name) {
  std::vector<std::string> cells;
  for (std::size_t i = 0; i < name.size();) {
    const auto c = static_cast<unsigned char>(name[i]);
    const std::size_t n = c < 0x80                ? 1
                          : c >= 0xC2 && c < 0xE0 ? 2
                          : c >= 0xE0 && c < 0xF0 ? 3
                          : c >= 0xF0 && c < 0xF5 ? 4
                                                  : 0;
    bool whole = n > 0 && i + n <= name.size();
    for (std::size_t k = 1; whole && k < n; ++k) whole = (static_cast<unsigned char>(name[i + k]) & 0xC0) == 0x80;
    const bool control =
        c < 0x20 || c == 0x7F || (c == 0xC2 && whole && static_cast<unsigned char>(name[i + 1]) < 0xA0);
    cells.push_back(whole && !control ? name.substr(i, n) : "?");
    i += whole ? n : 1;
  }
  return cells;
}

// The marks' names on the character cells, where they find room beside
// their marks: one text per cell, "" where the map shows.
struct Names {
  std::vector<std::vector<std::string>> cells;  // by character row, then column
  int leftOut = 0;
  const std::string& at(int column, int row) const { return cells[std::size_t(row)][std::size_t(column)]; }
};

Names placeNames(const MapLayers& m, int width, int height, int perCell) {
  const int rows = (height + perCell - 1) / perCell;
  Names names;
  names.cells.assign(std::size_t(rows), std::vector<std::string>(std::size_t(width)));
  // The cell of a point, as rasterise marks it.
  auto cellOf = [&](const GeoPoint& g) -> std::optional<Box> {
    auto q = m.projection->forward(g);
    if (!q) return std::nullopt;
    const int x = std::clamp(int(q->x * width), 0, width - 1), y = std::clamp(int(q->y * height), 0, height - 1);
    const int row = y / perCell;  // the character row holding the pixel
    return Box{double(x), double(row), 1, 1};
  };
  std::vector<Box> taken;
  if (auto c = cellOf(m.centre.at)) taken.push_back(*c);
  std::vector<LabelWanted> wanted;
  std::vector<std::vector<std::string>> texts;
  for (std::size_t i : markLabelOrder(m.marks)) {
    auto c = cellOf(m.marks[i].at);
    if (!c) continue;
    if (m.marks[i].name.empty()) {
      taken.push_back(*c);
      continue;
    }
    // A blank cell either side: a name never touches a mark or another name.
    texts.push_back(nameCells(" " + m.marks[i].name + " "));
    wanted.push_back({*c, double(texts.back().size()), 1});
  }
  const std::vector<LabelPlaced> placed =
      placeLabels(wanted, {0, 0, double(width), double(rows)}, taken, {0, 0, false});
  for (std::size_t i = 0; i < placed.size(); ++i) {
    if (!placed[i].box) continue;
    const int x = int(std::lround(placed[i].box->x)), y = int(std::lround(placed[i].box->y));
    for (std::size_t k = 0; k < texts[i].size(); ++k) names.cells[std::size_t(y)][std::size_t(x) + k] = texts[i][k];
  }
  names.leftOut = labelsLeftOut(placed);
  return names;
}

// The drawn map: the raster, the names over it, and which of its pixels are
// the disc's edge.
struct Drawn {
  const MapLayers& m;
  const Raster& r;
  const Layout& l;
  const Names& names;
  bool disc;

  // Outside the disc, next to a pixel inside it.
  bool edge(int x, int y) const {
    if (!disc || r.step(x, y) != -2 || r.over(x, y) != Overlay::None) return false;
    for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
      const int xx = x + dx, yy = y + dy;
      if (xx >= 0 && yy >= 0 && xx < l.width && yy < l.height && r.step(xx, yy) != -2) return true;
    }
    return false;
  }

  // A pixel's colour; none for a pixel off the map (outside the disc, not
  // its edge), which shows the terminal's own background.
  std::optional<TerminalColour> colourAt(int x, int y) const {
    if (edge(x, y)) return ink(Ink::TerminalEdge);
    if (r.step(x, y) == -2 && r.over(x, y) == Overlay::None) return std::nullopt;
    return inkOf(m, r, x, y);
  }
};

// The latitude labels of a plate carree map, right-aligned in its margin,
// one per character row (blank where no graticule latitude falls).
std::vector<std::string> latitudeMargin(const PlateCarree* plate, const Layout& l, double grat) {
  std::vector<std::string> left(std::size_t(l.height), "");
  if (plate) {
    const Region& g = plate->region();
    for (double lat = std::ceil(g.south / grat) * grat; lat <= g.north + 1e-9; lat += grat) {
      const int y = std::clamp(int((g.north - lat) / (g.north - g.south) * l.height), 0, l.height - 1);
      left[std::size_t(y / l.perCell)] = latitudeLabel(lat);
    }
  }
  for (std::string& t : left) {
    if (!plate) continue;
    std::string padded(std::size_t(std::max(0, l.margin - 1 - int(t.size()))), ' ');
    padded += t;
    padded += ' ';
    t = std::move(padded);
  }
  return left;
}

// A character row of plain characters, one pixel each.
std::string plainRow(const Drawn& d, int row) {
  std::string line;
  for (int x = 0; x < d.l.width; ++x) {
    const std::string& name = d.names.at(x, row);
    if (!name.empty())
      line += name;
    else
      line += d.edge(x, row) ? 'o' : plainChar(d.m, d.r, x, row);
  }
  return line;
}

// A character row of half blocks, two pixels each, a colour sequence where
// the colours change.
std::string colourRow(const Drawn& d, int row, ColourDepth depth) {
  std::string out, last;
  for (int x = 0; x < d.l.width; ++x) {
    const int y0 = row * 2, y1 = std::min(y0 + 1, d.l.height - 1);
    const std::optional<TerminalColour> top = d.colourAt(x, y0), bottom = d.colourAt(x, y1);
    std::string code, glyph = "\u2580";
    const std::string& name = d.names.at(x, row);
    if (!name.empty()) {
      // A name in dark letters on light: it reads on every step.
      const TerminalColour paper = ink(Ink::Halo);
      code = sgr(ink(Ink::Text), &paper, depth), glyph = name;
    } else if (top && bottom)
      code = sgr(*top, &*bottom, depth);
    else if (top)
      code = kReset + sgr(*top, nullptr, depth);
    else if (bottom)
      code = kReset + sgr(*bottom, nullptr, depth), glyph = "\u2584";
    else
      code = kReset, glyph = " ";
    if (code != last) out += code, last = code;
    out += glyph;
  }
  return out + kReset;
}

// The longitudes of a plate carree map under the columns they fall on, as
// many as fit.
std::string longitudeLine(const MapLayers& m, const PlateCarree& plate, const Layout& l, double grat) {
  const Region& g = plate.region();
  std::string line(std::size_t(l.margin + l.width + 8), ' ');
  std::vector<std::pair<int, std::string>> labels;
  for (double lon = -180; lon <= 180 + 1e-9; lon += grat) {
    auto q = m.projection->forward({g.south, lon});
    if (!q || (lon > 179.9 && g.wholeWorld())) continue;
    const std::string t = longitudeLabel(lon);
    labels.push_back(
        {l.margin + std::clamp(int(q->x * l.width) - int(t.size()) / 2, -l.margin, l.width - int(t.size())), t});
  }
  std::sort(labels.begin(), labels.end());
  int free = 0;
  for (const auto& [x, t] : labels) {
    if (x < free) continue;
    line.replace(std::size_t(x), t.size(), t);
    free = x + int(t.size()) + 1;
  }
  return trimRight(line);
}

}  // namespace

std::string terminalMap(const MapLayers& m, int columns, int rows, Depth depth) {
  columns = std::max(columns, 20);
  const auto* plate = dynamic_cast<const PlateCarree*>(m.projection);
  // Below the map: the longitudes, the legend and the shell's prompt. The
  // legend is measured as if no name found room, the most it can say.
  const int legendRows = int(legendLines(m, columns, depth, int(m.marks.size())).size());
  rows = std::max(rows - int(m.heading.size()) - legendRows - (plate ? 1 : 0) - 1, 5);
  const Layout l = layoutFor(m, columns, rows, plate != nullptr, depth);
  const Raster r = rasterise(m, l.width, l.height, true);
  const Names names = placeNames(m, l.width, l.height, l.perCell);
  const std::vector<std::string> legend = legendLines(m, columns, depth, names.leftOut);
  const Drawn drawn{m, r, l, names, isDisc(m)};
  const double grat = plate ? graticuleStep(plate->region().south, plate->region().north, plate->region().width()) : 30;
  const std::vector<std::string> left = latitudeMargin(plate, l, grat);

  std::string out;
  for (const std::string& h : m.heading) out += clip(h, columns) + "\n";
  for (int row = 0; row * l.perCell < l.height; ++row) {
    const std::string start = l.indent + left[std::size_t(row)];
    out += depth ? start + colourRow(drawn, row, *depth) : trimRight(start + plainRow(drawn, row));
    out += "\n";
  }
  if (plate) out += clip(longitudeLine(m, *plate, l, grat), columns) + "\n";
  for (const std::string& line : legend) out += line + "\n";
  return out;
}

}  // namespace orba
