// The colours of the pictures and the terminal map: a thing both draw is one
// row of the table, so that the terminal and the pictures show it alike.
#include "render/inks.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "maps/geo.h"
#include "render/picture.h"
#include "render/terminal_map.h"

namespace orba {
namespace {

// A world map of one grey step, with a mark at 0 N 0 W and the local site far from it.
struct OneStepMap {
  Grid grid = makeGrid(Region{}, 30);
  PlateCarree projection{Region{}};
  MapLayers layers;
  OneStepMap() {
    layers.projection = &projection;
    layers.grid = &grid;
    layers.steps.assign(grid.size(), 0);
    layers.legend = {"value", {{"all", {128, 128, 128}, 8, '.'}}};
    layers.centre = {{40, 100}, "local"};
    layers.marks = {{{0, 0}, ""}};
  }
};

// The colour of a PNG's pixel as 0xRRGGBB.
std::uint32_t pixel(const std::string& png, double x, double y) {
  struct Reader {
    const std::string& bytes;
    std::size_t at = 0;
  } reader{png};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(
      [](void* closure, unsigned char* data, unsigned int length) {
        auto* r = static_cast<Reader*>(closure);
        if (r->at + length > r->bytes.size()) return CAIRO_STATUS_READ_ERROR;
        r->bytes.copy(reinterpret_cast<char*>(data), length, r->at);
        r->at += length;
        return CAIRO_STATUS_SUCCESS;
      },
      &reader);
  EXPECT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + int(y) * stride)[int(x)] & 0xffffff;
  cairo_surface_destroy(s);
  return p;
}

std::string rgbText(PcRgb c) { return std::to_string(c.r) + ";" + std::to_string(c.g) + ";" + std::to_string(c.b); }

// The terminal map once drew the marks in another cyan than the pictures.
TEST(Inks, TheMarkIsOneColourOnTheTerminalAndInThePictures) {
  const OneStepMap map;
  const PcRgb mark = inkRgb(Ink::Mark);
  const std::string terminal = terminalMap(map.layers, 80, 30, ColourDepth::TrueColour);
  std::string png;
  ASSERT_EQ(renderMapPicture(map.layers, PictureFormat::Png, 800, 500, png), "");
  const MapPictureLayout l = mapPictureLayout(map.layers, 800, 500);
  const std::uint32_t disc = pixel(png, l.x + l.w / 2, l.y + l.h / 2);  // the mark at 0 N 0 W
  EXPECT_EQ(disc, std::uint32_t(mark.r) << 16 | std::uint32_t(mark.g) << 8 | mark.b);
  // On the map itself, not only in its legend; on 16 colours in the PC colour
  // of its row (11, light cyan: ANSI 96, as a lower pixel's ground 106).
  auto onTheMap = [](const std::string& t) { return t.substr(0, t.find("\nvalue:")); };
  EXPECT_NE(onTheMap(terminal).find("48;2;" + rgbText(mark)), std::string::npos) << terminal;
  const std::string sixteen = terminalMap(map.layers, 80, 30, ColourDepth::Ansi16);
  EXPECT_EQ(inkColour(Ink::Mark).pc, 11);
  EXPECT_NE(onTheMap(sixteen).find(";106m"), std::string::npos) << sixteen;
}

// A row given in whole RGB comes back as the same whole RGB, for the
// terminal and the legends' swatches; the lines' fractions round to theirs.
TEST(Inks, WholeRgbRowsComeBackWhole) {
  struct Case {
    Ink role;
    PcRgb rgb;
  };
  const Case cases[] = {{Ink::Land, {214, 205, 180}},        {Ink::Mark, {0, 230, 230}},
                        {Ink::ChartGround, {170, 170, 170}}, {Ink::ChartMuf, {217, 0, 0}},
                        {Ink::ChartLuf, {0, 115, 0}},        {Ink::TerminalEdge, {128, 128, 128}}};
  for (const auto& c : cases) {
    const PcRgb v = inkRgb(c.role);
    EXPECT_EQ(rgbText(v), rgbText(c.rgb)) << int(c.role);
  }
}

}  // namespace
}  // namespace orba
