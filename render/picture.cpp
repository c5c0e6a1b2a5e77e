// Drawing with cairo on an image surface (PNG) or an SVG surface; both go
// through the same drawing code.
#include "render/picture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>

#include "maps/terminator.h"
#include "render/cairo_library.h"
#include "render/inks.h"
#include "render/label_placement.h"
#include "render/overlay.h"
#include "text/text_helpers.h"

namespace orba {

namespace {

void setColour(cairo_t* cr, Rgb c) { cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, 1); }

void setInk(cairo_t* cr, Ink role) {
  const InkColour& c = inkColour(role);
  cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
}

// The path stroked twice, wide in the casing's ink and then narrow in its
// own, so that it reads on every colour under it; the path is used up.
void strokeCased(cairo_t* cr, Ink casing, double casingWidth, Ink ink, double width) {
  setInk(cr, casing);
  cairo_set_line_width(cr, casingWidth);
  cairo_stroke_preserve(cr);
  setInk(cr, ink);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// Cairo's writers append to a string.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The picture's bytes into bytes; draw paints on the surface. "" when made,
// else the reason.
std::string renderSurface(PictureFormat format, int width, int height, const std::function<void(cairo_t*)>& draw,
                          std::string& bytes) {
  if (!cairoLibrary()) return "the drawing library libcairo.so.2 is not installed";
  bytes.clear();
  cairo_status_t status;
  if (format == PictureFormat::Svg) {
    cairo_surface_t* s = cairo_svg_surface_create_for_stream(appendBytes, &bytes, width, height);
    // In pixels, as --size gives them: in points a viewer shows it a third larger.
    cairo_svg_surface_set_document_unit(s, CAIRO_SVG_UNIT_PX);
    cairo_t* cr = cairo_create(s);
    draw(cr);
    cairo_destroy(cr);
    cairo_surface_finish(s);
    status = cairo_surface_status(s);
    cairo_surface_destroy(s);
  } else {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(s);
    draw(cr);
    cairo_destroy(cr);
    status = cairo_surface_write_to_png_stream(s, appendBytes, &bytes);
    cairo_surface_destroy(s);
  }
  return status == CAIRO_STATUS_SUCCESS ? "" : cairo_status_to_string(status);
}

void text(cairo_t* cr, double x, double y, const std::string& s, double size, bool bold = false) {
  cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, s.c_str());
}

double textWidth(cairo_t* cr, const std::string& s, double size) {
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  return e.x_advance;
}

// A legend row of swatches and labels from x, y (baseline), wrapping at right.
double legendRow(cairo_t* cr, const std::vector<LegendStep>& steps, double x, double y, double right, double size) {
  const double left = x;
  for (const LegendStep& s : steps) {
    const double w = size * 1.6 + 6 + textWidth(cr, s.label, size) + size;
    if (x + w > right && x > left) {
      x = left;
      y += size * 1.6;
    }
    setColour(cr, s.colour);
    cairo_rectangle(cr, x, y - size, size * 1.6, size * 1.1);
    cairo_fill_preserve(cr);
    setInk(cr, Ink::SwatchEdge);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    setInk(cr, Ink::Text);
    text(cr, x + size * 1.6 + 6, y, s.label, size);
    x += w;
  }
  return y;
}

// The sun overhead: an orange ring with rays round a light centre, unlike
// any step's swatch or a site's disc.
void sunSymbol(cairo_t* cr, double x, double y, double r) {
  cairo_new_path(cr);
  for (int k = 0; k < 8; ++k) {
    const double a = k * std::numbers::pi / 4;
    cairo_move_to(cr, x + std::cos(a) * r * 1.25, y + std::sin(a) * r * 1.25);
    cairo_line_to(cr, x + std::cos(a) * r * 2.0, y + std::sin(a) * r * 2.0);
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  strokeCased(cr, Ink::Text, 3.2, Ink::SunRays, 1.6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * std::numbers::pi);
  setInk(cr, Ink::SunDisc);
  cairo_fill_preserve(cr);
  strokeCased(cr, Ink::Text, 3, Ink::SunRays, 1.8);
}

// A legend entry drawn as its mark (a line, a symbol, a hatch) in a swatch's
// place: draw paints it from x at the baseline y, size high.
struct LegendMark {
  using Draw = std::function<void(cairo_t*, double, double, double)>;
  std::string label;
  Draw draw;
  double swatch = 1.6;  // the mark's width, in text heights
};

// A legend row of marks and labels from x, y (baseline), wrapping at right.
double markRow(cairo_t* cr, const std::vector<LegendMark>& marks, double x, double y, double right, double size) {
  const double left = x;
  for (const LegendMark& k : marks) {
    const double w = size * k.swatch + 6 + textWidth(cr, k.label, size) + size;
    if (x + w > right && x > left) {
      x = left;
      y += size * 1.6;
    }
    cairo_save(cr);
    k.draw(cr, x, y, size);
    cairo_restore(cr);
    setInk(cr, Ink::Text);
    text(cr, x + size * k.swatch + 6, y, k.label, size);
    x += w;
  }
  return y;
}

struct Frame {
  double x, y, w, h;
  double px(const PlanePoint& q) const { return x + q.x * w; }
  double py(const PlanePoint& q) const { return y + q.y * h; }
};

// A line of the Earth, broken where the projection leaves the frame.
void geoLine(cairo_t* cr, const Projection& p, const Frame& f, const std::vector<GeoPoint>& line, bool closed) {
  std::optional<PlanePoint> last;
  const std::size_t n = line.size() + (closed ? 1 : 0);
  for (std::size_t k = 0; k < n; ++k) {
    auto q = p.forward(line[k % line.size()]);
    if (q && last && p.joins(*last, *q))
      cairo_line_to(cr, f.px(*q), f.py(*q));
    else if (q)
      cairo_move_to(cr, f.px(*q), f.py(*q));
    last = q;
  }
}

// A white page under everything.
void whitePage(cairo_t* cr) {
  setInk(cr, Ink::Page);
  cairo_paint(cr);
}

// The heading's lines from the top, the first in bold; the baseline below
// the last.
double drawHeading(cairo_t* cr, const std::vector<std::string>& heading, double size) {
  double y = size * 1.5;
  setInk(cr, Ink::Text);
  for (std::size_t k = 0; k < heading.size(); ++k, y += size * 1.35) text(cr, 10, y, heading[k], size, k == 0);
  return y;
}
// Where drawHeading leaves off, without drawing.
double headingBottom(const std::vector<std::string>& heading, double size) {
  return size * 1.5 + double(heading.size()) * size * 1.35;
}

// The text size of a map: from the width, made smaller where the picture is
// too low for its heading, edge labels and legend to leave the map a third of
// the height. The rows are those drawHeading, mapFrame and drawMapLegend set.
double mapTextSize(const MapLayers& m, bool plate, int width, int height) {
  const double rows =
      m.mapOnly ? 1.2 + (plate ? 1.4 : 0) : 1.5 + 1.35 * double(m.heading.size()) + 6.0 + (plate ? 1.4 : 0);
  return std::min(std::clamp(width / 90.0, 9.0, 16.0), height * (2.0 / 3.0) / rows);
}

// The map's frame from top down to the legend, as large as the projection's
// shape allows, and never less than a pixel each way; a plate carree map
// leaves room for its edge labels.
Frame mapFrame(const MapLayers& m, const PlateCarree* plate, int width, int height, double size, double top) {
  // A plate carree map is labelled on its edges: latitudes left, longitudes below.
  const double labelW = plate ? size * 3.4 : 0, labelH = plate ? size * 1.4 : 0;
  const double bottom = height - size * (m.mapOnly ? 0.6 : 6.0) - labelH;
  const double availW = std::max(1.0, width - 20 - labelW), availH = std::max(1.0, bottom - top);
  const double aspect = m.projection->aspect();
  double fw = availW, fh = availW / aspect;
  if (fh > availH) fh = availH, fw = fh * aspect;
  fw = std::max(1.0, fw), fh = std::max(1.0, fh);
  return {labelW + (width - labelW - fw) / 2, top, fw, fh};
}

// The values as a raster, one pixel of the raster per pixel of the frame.
void drawMapCells(cairo_t* cr, const MapLayers& m, const Frame& f) {
  const double fw = f.w, fh = f.h;
  const int rw = std::max(1, int(std::lround(fw))), rh = std::max(1, int(std::lround(fh)));
  const Raster r = rasterise(m, rw, rh, false);
  // Outside the grid's region the picture shows plain land and sea.
  std::optional<LandMask> mask;
  if (m.coast && std::find(r.steps.begin(), r.steps.end(), -1) != r.steps.end()) mask.emplace(*m.coast, 0.25);
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, rw, rh);
  cairo_surface_flush(img);
  unsigned char* data = cairo_image_surface_get_data(img);
  const int stride = cairo_image_surface_get_stride(img);
  for (int yy = 0; yy < rh; ++yy) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + yy * stride);
    for (int xx = 0; xx < rw; ++xx) {
      const int s = r.step(xx, yy);
      Rgb c = inkRgb(Ink::NoStep);
      std::uint32_t a = 255;
      if (s >= 0 && s < int(m.legend.steps.size())) c = m.legend.steps[std::size_t(s)].colour;
      if (s == -1 && mask) {
        auto g = m.projection->inverse({(xx + 0.5) / rw, (yy + 0.5) / rh});
        c = inkRgb(g && mask->land(*g) ? Ink::Land : Ink::Sea);
      }
      if (s == -2) a = std::uint32_t(std::lround(inkColour(Ink::OffFrame).alpha * 255)), c = inkRgb(Ink::OffFrame);
      row[xx] = (a << 24) | (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b;
    }
  }
  cairo_surface_mark_dirty(img);
  cairo_save(cr);
  cairo_translate(cr, f.x, f.y);
  cairo_scale(cr, fw / rw, fh / rh);
  cairo_set_source_surface(cr, img, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(img);
}

// The graticule's step in degrees: every 30, finer on a smaller region.
double mapGraticuleStep(const PlateCarree* plate) {
  return plate ? graticuleStep(plate->region().south, plate->region().north, plate->region().width()) : 30;
}

void drawGraticule(cairo_t* cr, const Projection& p, const Frame& f, double grat) {
  const double fine = std::min(1.0, grat / 4);
  setInk(cr, Ink::Graticule);
  cairo_set_line_width(cr, 0.6);
  for (double lon = -180; lon < 180; lon += grat) {
    std::vector<GeoPoint> l;
    for (double lat = -90; lat <= 90; lat += fine) l.push_back({lat, lon});
    geoLine(cr, p, f, l, false);
  }
  for (double lat = -90 + grat; lat < 90; lat += grat) {
    std::vector<GeoPoint> l;
    for (double lon = -180; lon <= 180; lon += fine) l.push_back({lat, lon});
    geoLine(cr, p, f, l, false);
  }
  cairo_stroke(cr);
}

// Coastlines and borders: a light edge under a dark line, so the outline
// reads on black (closed) and on the bright steps alike.
void drawCoast(cairo_t* cr, const Projection& p, const Frame& f, const Coastline& coast) {
  for (const auto& ring : coast.rings) geoLine(cr, p, f, ring, true);
  strokeCased(cr, Ink::CoastHalo, std::max(1.6, f.w / 800), Ink::Coast, std::max(0.6, f.w / 2000));
}

// The radius of the sun overhead's disc, in text sizes; its rays reach twice as far.
constexpr double kSunRadius = 0.55;

// The day/night terminator, and the sun where it stands overhead.
void drawGreyline(cairo_t* cr, const Projection& p, const Frame& f, const GeoPoint& sun, double size) {
  setInk(cr, Ink::Greyline);
  cairo_set_line_width(cr, std::max(1.5, f.w / 500));
  geoLine(cr, p, f, terminatorLine(sun, 0.25), true);
  cairo_stroke(cr);
  if (auto q = p.forward(sun)) sunSymbol(cr, f.px(*q), f.py(*q), size * kSunRadius);
}

// The frame: the rim of the disc, or the rectangle.
void drawMapEdge(cairo_t* cr, const Projection& p, const Frame& f) {
  setInk(cr, Ink::Text);
  cairo_set_line_width(cr, 1.2);
  cairo_new_path(cr);
  if (dynamic_cast<const AzimuthalEquidistant*>(&p))
    cairo_arc(cr, f.x + f.w / 2, f.y + f.h / 2, f.w / 2, 0, 2 * std::numbers::pi);
  else
    cairo_rectangle(cr, f.x, f.y, f.w, f.h);
  cairo_stroke(cr);
}

// The edge labels of a plate carree map, at the graticule's lines:
// latitudes left, longitudes below, none over its neighbour.
void drawEdgeLabels(cairo_t* cr, const PlateCarree& plate, const Frame& f, double grat, double size) {
  const Projection& p = plate;
  const Region& g = plate.region();
  const double ls = size * 0.85;
  setInk(cr, Ink::Text);
  for (double lat = std::ceil(g.south / grat) * grat; lat <= g.north + 1e-9; lat += grat) {
    auto q = p.forward({lat, g.west});
    if (!q) continue;
    const std::string t = latitudeLabel(lat);
    // Below the frame's top by a label's height, and not below its foot (on a
    // frame lower than a label, the foot wins).
    const double ty = std::min(std::max(f.py(*q) + ls * 0.35, f.y + ls * 0.8), f.y + f.h);
    text(cr, f.x - 4 - textWidth(cr, t, ls), ty, t, ls);
  }
  double lastX = -1e9;
  for (double lon = -180; lon <= 180 + 1e-9; lon += grat) {
    auto q = p.forward({g.south, lon});
    if (!q || (lon > 179.9 && g.wholeWorld())) continue;
    const std::string t = longitudeLabel(lon);
    const double tw = textWidth(cr, t, ls);
    const double tx = std::min(std::max(f.px(*q) - tw / 2, f.x - tw / 2), f.x + f.w - tw / 2);
    if (std::fabs(tx - lastX) < tw + 4) continue;
    text(cr, tx, f.y + f.h + ls * 1.3, t, ls);
    lastX = tx;
  }
}

// A site's or mark's disc.
void drawDisc(cairo_t* cr, double x, double y, Ink colour, double radius) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, radius, 0, 2 * std::numbers::pi);
  setInk(cr, colour);
  cairo_fill_preserve(cr);
  setInk(cr, Ink::Text);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
}

// A name beside a disc from tx at the baseline ty, haloed in white.
void drawName(cairo_t* cr, double tx, double ty, const std::string& name, double size) {
  setInk(cr, Ink::Halo);
  for (double dx : {-1.0, 1.0})
    for (double dy : {-1.0, 1.0}) text(cr, tx + dx, ty + dy, name, size * 0.9, true);
  setInk(cr, Ink::Text);
  text(cr, tx, ty, name, size * 0.9, true);
}

// The size of a name's box: its text and the halo round it. Its baseline
// lies size * 0.35 below the middle of the box.
LabelWanted nameBox(cairo_t* cr, const Box& mark, const std::string& name, double size) {
  cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size * 0.9);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  // Tall enough for the ascent above the baseline and the descent below.
  const double half = std::max(fe.ascent + 1 - size * 0.35, fe.descent + 1 + size * 0.35);
  return {mark, textWidth(cr, name, size * 0.9) + 2, 2 * half};
}

// The box of a disc of radius round x, y.
Box discBox(double x, double y, double radius) { return {x - radius, y - radius, 2 * radius, 2 * radius}; }

// The local site: a disc with its name at its right.
void drawSite(cairo_t* cr, const Projection& p, const Frame& f, const Mark& k, double radius, double size) {
  auto q = p.forward(k.at);
  if (!q) return;
  drawDisc(cr, f.px(*q), f.py(*q), Ink::Site, radius);
  if (!k.name.empty()) drawName(cr, f.px(*q) + radius + 2, f.py(*q) + size * 0.35, k.name, size);
}

// The marks: the lines to names set further out, the discs over them, then
// the names where they found room; the names left out, counted.
int drawMarks(cairo_t* cr, const MapLayers& m, const Frame& f, double radius, double siteRadius, double size) {
  const Projection& p = *m.projection;
  std::vector<Box> taken;
  if (auto q = p.forward(m.centre.at)) {
    taken.push_back(discBox(f.px(*q), f.py(*q), siteRadius));
    if (!m.centre.name.empty()) {
      const LabelWanted l = nameBox(cr, taken.back(), m.centre.name, size);
      taken.push_back({l.mark.right() + 1, f.py(*q) - l.h / 2, l.w, l.h});
    }
  }
  // The sun overhead, to the tips of its rays.
  if (m.sun)
    if (auto q = p.forward(*m.sun)) taken.push_back(discBox(f.px(*q), f.py(*q), size * kSunRadius * 2 + 1.6));
  std::vector<LabelWanted> wanted;
  std::vector<const Mark*> named;
  std::vector<std::pair<double, double>> centres;
  for (std::size_t i : markLabelOrder(m.marks)) {
    const Mark& k = m.marks[i];
    auto q = p.forward(k.at);
    if (!q) continue;
    const Box disc = discBox(f.px(*q), f.py(*q), radius);
    centres.emplace_back(f.px(*q), f.py(*q));
    if (k.name.empty()) {
      taken.push_back(disc);
      continue;
    }
    wanted.push_back(nameBox(cr, disc, k.name, size));
    named.push_back(&k);
  }
  // The names keep a pixel from the frame's edge line.
  const std::vector<LabelPlaced> placed =
      placeLabels(wanted, {f.x + 1, f.y + 1, f.w - 2, f.h - 2}, taken, {1, 1, true});
  for (std::size_t i = 0; i < placed.size(); ++i) {
    if (!placed[i].box || !placed[i].leader) continue;
    const Box& b = *placed[i].box;
    const double cx = wanted[i].mark.x + wanted[i].mark.w / 2, cy = wanted[i].mark.y + wanted[i].mark.h / 2;
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, std::clamp(cx, b.x, b.right()), std::clamp(cy, b.y, b.bottom()));
    // Haloed as the names are, so that it reads on every step.
    strokeCased(cr, Ink::Halo, 2.6, Ink::Text, 1);
  }
  for (const auto& [x, y] : centres) drawDisc(cr, x, y, Ink::Mark, radius);
  for (std::size_t i = 0; i < placed.size(); ++i)
    if (const auto& b = placed[i].box) drawName(cr, b->x + 1, b->y + b->h / 2 + size * 0.35, named[i]->name, size);
  return labelsLeftOut(placed);
}

// A short line across a legend entry's swatch.
LegendMark::Draw legendLine(Ink colour, double lineWidth) {
  return [=](cairo_t* c, double x, double yy, double s) {
    cairo_move_to(c, x, yy - s * 0.45);
    cairo_line_to(c, x + s * 1.6, yy - s * 0.45);
    setInk(c, colour);
    cairo_set_line_width(c, lineWidth);
    cairo_stroke(c);
  };
}

// A site's disc in a legend entry's swatch.
LegendMark::Draw legendDisc(Ink colour) {
  return [colour](cairo_t* c, double x, double yy, double s) {
    cairo_new_sub_path(c);
    cairo_arc(c, x + s * 0.8, yy - s * 0.45, s * 0.4, 0, 2 * std::numbers::pi);
    setInk(c, colour);
    cairo_fill_preserve(c);
    setInk(c, Ink::Text);
    cairo_set_line_width(c, 1.2);
    cairo_stroke(c);
  };
}

// What the map draws over its steps, each as it is drawn.
std::vector<LegendMark> mapLegendMarks(const MapLayers& m, int namesLeftOut) {
  std::vector<LegendMark> marks;
  if (m.coast) marks.push_back({"coast and borders", legendLine(Ink::Coast, 1.2)});
  if (m.sun) {
    marks.push_back({"day/night terminator (greyline)", legendLine(Ink::Greyline, 2)});
    if (m.projection->forward(*m.sun))
      marks.push_back({"sun overhead (sub-solar point)", [](cairo_t* c, double x, double yy, double s) {
                         sunSymbol(c, x + s * 0.8, yy - s * 0.45, s * 0.3);
                       }});
  }
  marks.push_back({m.centre.name.empty() ? "local site" : "local site (" + m.centre.name + ")", legendDisc(Ink::Site)});
  if (!m.marks.empty()) marks.push_back({marksLegendEntry(m.marksLabel, namesLeftOut), legendDisc(Ink::Mark)});
  return marks;
}

// Legend: the steps, then what is drawn over them.
void drawMapLegend(cairo_t* cr, const MapLayers& m, int width, int height, double size, int namesLeftOut) {
  setInk(cr, Ink::Text);
  const double ly = height - size * 4.4;
  text(cr, 10, ly, m.legend.title + ":", size, true);
  const double indent = 20 + textWidth(cr, m.legend.title + ":", size);
  const double my = legendRow(cr, m.legend.steps, indent, ly, width - 10, size) + size * 1.6;
  markRow(cr, mapLegendMarks(m, namesLeftOut), indent, my, width - 10, size);
}

}  // namespace

MapPictureLayout mapPictureLayout(const MapLayers& m, int width, int height) {
  const auto* plate = dynamic_cast<const PlateCarree*>(m.projection);
  const double size = mapTextSize(m, plate, width, height);
  const Frame f = mapFrame(m, plate, width, height, size, m.mapOnly ? size * 0.6 : headingBottom(m.heading, size));
  return {size, f.x, f.y, f.w, f.h};
}

namespace {

void drawMap(cairo_t* cr, const MapLayers& m, int width, int height) {
  whitePage(cr);
  const Projection& p = *m.projection;
  const auto* plate = dynamic_cast<const PlateCarree*>(m.projection);
  const MapPictureLayout layout = mapPictureLayout(m, width, height);
  const double size = layout.textSize;
  if (!m.mapOnly) drawHeading(cr, m.heading, size);
  const Frame f{layout.x, layout.y, layout.w, layout.h};
  drawMapCells(cr, m, f);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  const double grat = mapGraticuleStep(plate);
  drawGraticule(cr, p, f, grat);
  if (m.coast) drawCoast(cr, p, f, *m.coast);
  if (m.sun) drawGreyline(cr, p, f, *m.sun, size);
  drawMapEdge(cr, p, f);
  if (plate) drawEdgeLabels(cr, *plate, f, grat, size);
  const int namesLeftOut = drawMarks(cr, m, f, size * 0.3, size * 0.45, size);
  drawSite(cr, p, f, m.centre, size * 0.45, size);
  if (!m.mapOnly) drawMapLegend(cr, m, width, height, size, namesLeftOut);
}

struct ChartGeometry {
  double size, left, top, gw, gh, cw, ch;
  // The centre of the cell of a whole MHz; the scale and the MUF curve read
  // against the cells' centres.
  double x(double mhz) const { return left + (mhz - 0.5) * cw; }
};

ChartGeometry chartGeometry(const ChartPicture& c, int width, int height) {
  ChartGeometry g;
  g.size = std::clamp(width / 80.0, 9.0, 15.0);
  g.left = g.size * 4.5;
  g.top = g.size * 1.5 + double(c.heading.size()) * g.size * 1.35 + g.size * 0.5;
  g.gw = width - g.left - g.size * 5;
  g.gh = height - g.top - g.size * (c.characters.empty() ? 6 : 9.2);
  g.cw = g.gw / 50;
  g.ch = g.gh / 24;
  return g;
}

// The hours' frame: a thin black line round the cells.
void drawCellFrame(cairo_t* cr, double left, double top, double gw, double gh) {
  setInk(cr, Ink::Text);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, left, top, gw, gh);
  cairo_stroke(cr);
}

// One hour of the text chart: its time, its cells with their characters, and
// after them the hour's mark and MUF.
void drawChartRow(cairo_t* cr, const ChartPictureRow& row, const ChartGeometry& g, double ry) {
  setInk(cr, Ink::Text);
  text(cr, 4, ry + g.ch * 0.75, row.label, std::min(g.size, g.ch * 0.8));
  for (const ChartPictureCell& cell : row.cells) {
    if (cell.mhz < 1 || cell.mhz > 50) continue;
    const double x = g.left + (cell.mhz - 1) * g.cw;
    setColour(cr, pcColour(cell.bg));
    cairo_rectangle(cr, x, ry, g.cw, g.ch);
    cairo_fill(cr);
    if (cell.ch != ' ') {
      setColour(cr, readableOn(pcColour(cell.fg), pcColour(cell.bg)));
      const std::string s(1, cell.ch);
      const double fs = std::min(g.cw * 1.2, g.ch * 0.85);
      text(cr, x + (g.cw - textWidth(cr, s, fs)) / 2, ry + g.ch * 0.78, s, fs, true);
    }
  }
  setInk(cr, Ink::Text);
  std::string tail = row.emark + (row.emark.empty() ? "" : " ");
  tail += fixedDecimals(row.muf, 1);
  text(cr, g.left + g.gw + 4, ry + g.ch * 0.75, tail, std::min(g.size, g.ch * 0.8));
}

// The cells on the screen's grey, hour by hour.
void drawChartCells(cairo_t* cr, const ChartPicture& c, const ChartGeometry& g) {
  setInk(cr, Ink::ChartGround);
  cairo_rectangle(cr, g.left, g.top, g.gw, g.gh);
  cairo_fill(cr);
  for (std::size_t h = 0; h < c.rows.size(); ++h) drawChartRow(cr, c.rows[h], g, g.top + double(h) * g.ch);
}

// Grid lines every 5 MHz and every 6 hours.
void drawChartGrid(cairo_t* cr, const ChartGeometry& g) {
  setInk(cr, Ink::ChartGrid);
  cairo_set_line_width(cr, 0.6);
  for (int mhz = 5; mhz < 50; mhz += 5) {
    cairo_move_to(cr, g.x(mhz), g.top);
    cairo_line_to(cr, g.x(mhz), g.top + g.gh);
  }
  for (int h = 6; h < 24; h += 6) {
    cairo_move_to(cr, g.left, g.top + h * g.ch);
    cairo_line_to(cr, g.left + g.gw, g.top + h * g.ch);
  }
  cairo_stroke(cr);
}

// The MUF curve through the hours' centres, and each hour's LUF.
void drawChartMufLuf(cairo_t* cr, const ChartPicture& c, const ChartGeometry& g) {
  const int hours = int(c.rows.size());
  setInk(cr, Ink::ChartMuf);
  cairo_set_line_width(cr, std::max(1.5, g.cw / 6));
  for (int h = 0; h < hours; ++h) {
    const double x = g.x(std::min(50.5, c.rows[std::size_t(h)].muf)), yy = g.top + (h + 0.5) * g.ch;
    if (h == 0)
      cairo_move_to(cr, x, yy);
    else
      cairo_line_to(cr, x, yy);
  }
  cairo_stroke(cr);
  setInk(cr, Ink::ChartLuf);
  for (int h = 0; h < hours; ++h) {
    const int luf = c.rows[std::size_t(h)].luf;
    if (luf <= 0) continue;
    const double x = g.x(luf) - g.cw / 2, yy = g.top + h * g.ch;
    cairo_rectangle(cr, x - 1.5, yy + 1, 3, g.ch - 2);
  }
  cairo_fill(cr);
}

// The MHz scale along the foot, and the columns' names above.
void drawChartScale(cairo_t* cr, const ChartGeometry& g) {
  const double size = g.size;
  for (int mhz = 0; mhz <= 50; mhz += 5) {
    const std::string s = std::to_string(mhz);
    text(cr, (mhz == 0 ? g.left : g.x(mhz)) - textWidth(cr, s, size) / 2, g.top + g.gh + size * 1.3, s, size);
  }
  text(cr, g.left + g.gw / 2 - textWidth(cr, "FREQUENCY MHz", size) / 2, g.top + g.gh + size * 2.7, "FREQUENCY MHz",
       size, true);
  text(cr, 4, g.top - size * 0.3, "GMT", size * 0.9, true);
  text(cr, g.left + g.gw + 4, g.top - size * 0.3, "MUF", size * 0.9, true);
}

// Legends: the colours with the MUF and LUF, then the characters, each as the
// chart prints it.
void drawChartLegends(cairo_t* cr, const ChartPicture& c, const ChartGeometry& g, int width) {
  const double size = g.size;
  std::vector<LegendStep> legend = c.legend;
  legend.push_back({"MUF", inkRgb(Ink::ChartMuf), inkColour(Ink::ChartMuf).pc, ' '});
  legend.push_back({"LUF", inkRgb(Ink::ChartLuf), inkColour(Ink::ChartLuf).pc, ' '});
  const double ly = legendRow(cr, legend, g.left, g.top + g.gh + size * 4.4, width - 10, size);
  std::vector<LegendMark> chars;
  for (const ChartCharacter& k : c.characters)
    chars.push_back({k.meaning,
                     [t = k.ch](cairo_t* cc, double x, double yy, double s) {
                       setInk(cc, Ink::ChartGround);
                       cairo_rectangle(cc, x, yy - s, s * 2.6, s * 1.1);
                       cairo_fill(cc);
                       setInk(cc, Ink::Text);
                       text(cc, x + (s * 2.6 - textWidth(cc, t, s)) / 2, yy - s * 0.1, t, s, true);
                     },
                     2.6});
  markRow(cr, chars, g.left, ly + size * 1.6, width - 10, size);
}

// The chart as the screen shows it: MHz across, hours down.
void drawChart(cairo_t* cr, const ChartPicture& c, int width, int height) {
  whitePage(cr);
  const ChartGeometry g = chartGeometry(c, width, height);
  drawHeading(cr, c.heading, g.size);
  drawChartCells(cr, c, g);
  drawChartGrid(cr, g);
  drawChartMufLuf(cr, c, g);
  drawCellFrame(cr, g.left, g.top, g.gw, g.gh);
  drawChartScale(cr, g);
  drawChartLegends(cr, c, g, width);
}

// The heat map's frame: hours across, whole MHz up from 1 to the top.
struct HeatGeometry {
  double size, left, top, gw, gh, cw, ch;
  int mhzTop;
  double x(double hour) const { return left + hour * cw; }
  // The centre of the cell of a whole MHz lies at that MHz.
  double y(double mhz) const { return top + (mhzTop + 0.5 - mhz) * ch; }
};

HeatGeometry heatGeometry(const ChartPicture& c, int width, int height) {
  HeatGeometry g;
  g.size = std::clamp(width / 80.0, 9.0, 15.0);
  g.left = g.size * 4.5;
  g.top = g.size * 1.5 + double(c.heading.size()) * g.size * 1.35 + g.size * 1.2;
  g.gw = width - g.left - g.size * 2;
  g.gh = height - g.top - g.size * 8.4;
  g.mhzTop = chartTop(c);
  g.cw = g.gw / 24;
  g.ch = g.gh / g.mhzTop;
  return g;
}

// Diagonal lines over a box, dark on a light colour and light on a dark one.
void hatch(cairo_t* cr, double x, double y, double w, double h, Rgb under) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  setInk(cr, lightColour(under) ? Ink::HatchOnLight : Ink::HatchOnDark);
  cairo_set_line_width(cr, std::max(1.0, w / 14));
  const double gap = std::max(4.0, std::min(w, h) / 3);
  for (double d = -h; d < w; d += gap) {
    cairo_move_to(cr, x + d, y + h);
    cairo_line_to(cr, x + d + h, y);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
}

// A line in colour over a dark casing: it reads on every step's colour.
void casedLine(cairo_t* cr, Ink colour, double width, bool dashed) {
  const double dash[] = {width * 3, width * 2};
  if (dashed) cairo_set_dash(cr, dash, 2, 0);
  strokeCased(cr, Ink::Text, width + 2.5, colour, width);
  cairo_set_dash(cr, nullptr, 0, 0);
}

Rgb heatColour(const ChartPicture& c, int step) {
  return step >= 0 && step < int(c.heat.steps.size()) ? c.heat.steps[std::size_t(step)].colour
                                                      : inkRgb(Ink::NotComputed);
}

// The cells in their steps' colours, multipath hatched; above the last cell
// of an hour nothing was computed.
void drawHeatCells(cairo_t* cr, const ChartPicture& c, const HeatGeometry& g) {
  const int hours = int(c.rows.size());
  setInk(cr, Ink::NotComputed);
  cairo_rectangle(cr, g.left, g.top, g.gw, g.gh);
  cairo_fill(cr);
  for (int h = 0; h < hours; ++h)
    for (const ChartPictureCell& cell : c.rows[std::size_t(h)].cells) {
      if (cell.mhz < 1 || cell.mhz > g.mhzTop) continue;
      setColour(cr, heatColour(c, cell.step));
      // A hair wider than the cell: no seam between cells of one colour.
      cairo_rectangle(cr, g.x(h), g.y(cell.mhz) - g.ch / 2, g.cw + 0.5, g.ch + 0.5);
      cairo_fill(cr);
    }
  for (int h = 0; h < hours; ++h)
    for (const ChartPictureCell& cell : c.rows[std::size_t(h)].cells)
      if (cell.multipath && cell.mhz >= 1 && cell.mhz <= g.mhzTop)
        hatch(cr, g.x(h), g.y(cell.mhz) - g.ch / 2, g.cw, g.ch, heatColour(c, cell.step));
}

// Grid: every 5 MHz and every 6 hours, faint.
void drawHeatGrid(cairo_t* cr, const HeatGeometry& g) {
  setInk(cr, Ink::HeatGrid);
  cairo_set_line_width(cr, 0.6);
  for (int mhz = 5; mhz < g.mhzTop; mhz += 5) {
    cairo_move_to(cr, g.left, g.y(mhz + 0.5));
    cairo_line_to(cr, g.left + g.gw, g.y(mhz + 0.5));
  }
  for (int h = 6; h < 24; h += 6) {
    cairo_move_to(cr, g.x(h), g.top);
    cairo_line_to(cr, g.x(h), g.top + g.gh);
  }
  cairo_stroke(cr);
}

// The optimum cell of each hour, framed.
void drawOptimumCells(cairo_t* cr, const ChartPicture& c, const HeatGeometry& g) {
  for (int h = 0; h < int(c.rows.size()); ++h)
    for (const ChartPictureCell& cell : c.rows[std::size_t(h)].cells)
      if (cell.optimum && cell.mhz >= 1 && cell.mhz <= g.mhzTop) {
        const double inset = std::max(1.5, g.cw / 12);
        cairo_rectangle(cr, g.x(h) + inset, g.y(cell.mhz) - g.ch / 2 + inset, g.cw - 2 * inset, g.ch - 2 * inset);
        casedLine(cr, Ink::Optimum, std::max(1.5, g.cw / 14), false);
      }
}

// The MUF through the hours' centres.
void drawHeatMuf(cairo_t* cr, const ChartPicture& c, const HeatGeometry& g) {
  cairo_new_path(cr);
  for (int h = 0; h < int(c.rows.size()); ++h) {
    const double yy = std::max(g.top, g.y(c.rows[std::size_t(h)].muf));
    if (h == 0)
      cairo_move_to(cr, g.x(h + 0.5), yy);
    else
      cairo_line_to(cr, g.x(h + 0.5), yy);
  }
  casedLine(cr, Ink::HeatMuf, std::max(2.0, g.cw / 12), false);
}

// The LUF at the foot of its cell, broken where an hour has none.
void drawHeatLuf(cairo_t* cr, const ChartPicture& c, const HeatGeometry& g) {
  const int hours = int(c.rows.size());
  cairo_new_path(cr);
  bool drawing = false;
  for (int h = 0; h < hours; ++h) {
    const int luf = c.rows[std::size_t(h)].luf;
    if (luf <= 0) {
      drawing = false;
      continue;
    }
    const double yy = g.y(luf - 0.5);
    if (!drawing) {
      // An hour alone is drawn across its own column.
      cairo_move_to(cr, g.x(h + 0.15), yy);
      drawing = true;
    }
    cairo_line_to(cr, g.x(h + 0.5), yy);
    if (h + 1 >= hours || c.rows[std::size_t(h) + 1].luf <= 0) cairo_line_to(cr, g.x(h + 0.85), yy);
  }
  casedLine(cr, Ink::HeatLuf, std::max(2.0, g.cw / 12), true);
}

// The prediction's hour, framed over the whole column, its time above.
void drawNowHour(cairo_t* cr, const ChartPicture& c, const HeatGeometry& g) {
  if (c.nowHour < 0 || c.nowHour >= int(c.rows.size())) return;
  cairo_rectangle(cr, g.x(c.nowHour), g.top, g.cw, g.gh);
  casedLine(cr, Ink::Now, 2.5, false);
  const std::string t = c.rows[std::size_t(c.nowHour)].label;
  setInk(cr, Ink::Now);
  text(cr, g.x(c.nowHour + 0.5) - textWidth(cr, t, g.size * 0.9) / 2, g.top - g.size * 0.35, t, g.size * 0.9, true);
}

// Scales: MHz up the left, the hours along the foot.
void drawHeatScales(cairo_t* cr, const ChartPicture& c, const HeatGeometry& g) {
  const double size = g.size;
  const int every = g.ch * 5 < size * 1.2 ? 10 : 5;
  for (int mhz = 0; mhz <= g.mhzTop; mhz += every) {
    const int m = std::max(1, mhz);
    const std::string t = std::to_string(m);
    text(cr, g.left - 6 - textWidth(cr, t, size), g.y(m) + size * 0.35, t, size);
  }
  text(cr, 4, g.top - size * 0.35, "MHz", size * 0.9, true);
  const int hourEvery = g.cw < size * 1.6 ? 2 : 1;
  for (int h = 0; h < int(c.rows.size()); h += hourEvery) {
    const std::string t = std::to_string(h);
    text(cr, g.x(h + 0.5) - textWidth(cr, t, size) / 2, g.top + g.gh + size * 1.3, t, size);
  }
  const std::string axis = "HOUR (GMT)";
  text(cr, g.left + g.gw / 2 - textWidth(cr, axis, size) / 2, g.top + g.gh + size * 2.7, axis, size, true);
}

// A line over its casing across a legend entry's swatch.
LegendMark::Draw legendCasedLine(Ink colour, bool dashed) {
  return [colour, dashed](cairo_t* cc, double x, double yy, double s) {
    cairo_move_to(cc, x, yy - s * 0.45);
    cairo_line_to(cc, x + s * 1.6, yy - s * 0.45);
    casedLine(cc, colour, 2, dashed);
  };
}

// A frame inside a legend entry's swatch, as the optimum and the hour are framed.
LegendMark::Draw legendFrame(Ink colour, double lineWidth) {
  return [colour, lineWidth](cairo_t* cc, double x, double yy, double s) {
    cairo_rectangle(cc, x + 1.5, yy - s + 1.5, s * 1.6 - 3, s * 1.1 - 3);
    casedLine(cc, colour, lineWidth, false);
  };
}

// The heat map's lines and marks, each as it is drawn.
std::vector<LegendMark> heatLegendMarks(const ChartPicture& c) {
  std::vector<LegendMark> marks = {
      {"MUF", legendCasedLine(Ink::HeatMuf, false)},
      {"LUF", legendCasedLine(Ink::HeatLuf, true)},
      {"optimum (0.8 MUF)", legendFrame(Ink::Optimum, 1.5)},
      {"multipath",
       [](cairo_t* cc, double x, double yy, double s) {
         setInk(cc, Ink::HatchSwatch);
         cairo_rectangle(cc, x, yy - s, s * 1.6, s * 1.1);
         cairo_fill(cc);
         hatch(cc, x, yy - s, s * 1.6, s * 1.1, inkRgb(Ink::HatchSwatch));
       }},
      {"above 1.2 MUF (not computed)",
       [](cairo_t* cc, double x, double yy, double s) {
         setInk(cc, Ink::NotComputed);
         cairo_rectangle(cc, x, yy - s, s * 1.6, s * 1.1);
         cairo_fill_preserve(cc);
         setInk(cc, Ink::SwatchEdge);
         cairo_set_line_width(cc, 0.8);
         cairo_stroke(cc);
       }},
  };
  if (c.nowHour >= 0) marks.push_back({"the prediction's hour", legendFrame(Ink::Now, 2)});
  return marks;
}

// Legend: the steps, then the lines and marks.
void drawHeatLegend(cairo_t* cr, const ChartPicture& c, const HeatGeometry& g, int width) {
  const double size = g.size;
  const double ly = g.top + g.gh + size * 4.6;
  setInk(cr, Ink::Text);
  text(cr, 10, ly, c.heat.title + ":", size, true);
  const double indent = 20 + textWidth(cr, c.heat.title + ":", size);
  const double my = legendRow(cr, c.heat.steps, indent, ly, width - 10, size) + size * 1.6;
  markRow(cr, heatLegendMarks(c), indent, my, width - 10, size);
}

// The heat map: hours across, MHz up, the cells in the steps' colours under
// the MUF and LUF lines.
void drawHeatChart(cairo_t* cr, const ChartPicture& c, int width, int height) {
  whitePage(cr);
  const HeatGeometry g = heatGeometry(c, width, height);
  drawHeading(cr, c.heading, g.size);
  drawHeatCells(cr, c, g);
  drawHeatGrid(cr, g);
  drawOptimumCells(cr, c, g);
  drawHeatMuf(cr, c, g);
  drawHeatLuf(cr, c, g);
  drawNowHour(cr, c, g);
  drawCellFrame(cr, g.left, g.top, g.gw, g.gh);
  drawHeatScales(cr, c, g);
  drawHeatLegend(cr, c, g, width);
}

}  // namespace

std::string renderMapPicture(const MapLayers& m, PictureFormat format, int width, int height, std::string& bytes) {
  return renderSurface(
      format, width, height, [&](cairo_t* cr) { drawMap(cr, m, width, height); }, bytes);
}

ChartCellBox chartCellBox(const ChartPicture& c, int width, int height, int hour, int mhz) {
  if (c.style == ChartStyle::Heat) {
    const HeatGeometry g = heatGeometry(c, width, height);
    return {g.x(hour), g.y(mhz) - g.ch / 2, g.cw, g.ch};
  }
  const ChartGeometry g = chartGeometry(c, width, height);
  return {g.left + (mhz - 1) * g.cw, g.top + hour * g.ch, g.cw, g.ch};
}

int chartTop(const ChartPicture& c) {
  int top = 1;
  for (const ChartPictureRow& r : c.rows)
    for (const ChartPictureCell& cell : r.cells) top = std::max(top, std::min(50, cell.mhz));
  return top;
}

namespace {

std::function<void(cairo_t*)> chartDrawing(const ChartPicture& c, int width, int height) {
  return [&c, width, height](cairo_t* cr) {
    if (c.style == ChartStyle::Heat)
      drawHeatChart(cr, c, width, height);
    else
      drawChart(cr, c, width, height);
  };
}

}  // namespace

std::string renderChartPicture(const ChartPicture& c, PictureFormat format, int width, int height, std::string& bytes) {
  return renderSurface(format, width, height, chartDrawing(c, width, height), bytes);
}

}  // namespace orba
