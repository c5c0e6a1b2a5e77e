// The colours of the pictures and the terminal map: a thing both draw is one
// row of the table, so that the terminal and the pictures show it alike.
#include "render/inks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "maps/geo.h"
#include "png_pixels.h"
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
