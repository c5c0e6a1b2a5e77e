// The names of marks on a map: beside their marks, never over one another,
// another mark or the map's edge; left out, and counted, where no place is
// free. The same rule on the pictures' pixels and the terminal's cells.
#include "render/label_placement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maps/geo.h"
#include "png_pixels.h"
#include "render/picture.h"
#include "render/terminal_map.h"

namespace orba {
namespace {

// A mark's disc of radius 2 round x, y and a label of 30 by 10 for it.
LabelWanted at(double x, double y) { return {{x - 2, y - 2, 4, 4}, 30, 10}; }

enum class Side { Right, Left, Above, Below, Further, None };

// Where a placed label lies from its mark.
Side sideOf(const LabelWanted& w, const LabelPlaced& p) {
  if (!p.box) return Side::None;
  if (p.leader) return Side::Further;
  const Box& b = *p.box;
  if (b.x >= w.mark.right()) return Side::Right;
  if (b.right() <= w.mark.x) return Side::Left;
  return b.bottom() <= w.mark.y ? Side::Above : Side::Below;
}

// No two placed labels share a pixel, none covers a mark or a taken box,
// and all lie inside the area.
void expectApart(const std::vector<LabelWanted>& wanted, const std::vector<LabelPlaced>& placed, const Box& area,
                 const std::vector<Box>& taken) {
  ASSERT_EQ(placed.size(), wanted.size());
  for (std::size_t i = 0; i < placed.size(); ++i) {
    if (!placed[i].box) continue;
    const Box& b = *placed[i].box;
    EXPECT_TRUE(b.x >= area.x && b.y >= area.y && b.right() <= area.right() && b.bottom() <= area.bottom()) << i;
    for (std::size_t k = 0; k < placed.size(); ++k) {
      EXPECT_FALSE(overlaps(b, wanted[k].mark)) << i << " over mark " << k;
      if (k != i && placed[k].box) { EXPECT_FALSE(overlaps(b, *placed[k].box)) << i << " over label " << k; }
    }
    for (const Box& t : taken) { EXPECT_FALSE(overlaps(b, t)) << i; }
  }
}

TEST(LabelPlacement, EachLabelTakesTheFirstFreePlaceRoundItsMark) {
  const Box area{0, 0, 400, 200};
  const LabelSpacing picture{2, 2, true}, cells{0, 0, false};
  struct Case {
    const char* what;
    std::vector<LabelWanted> wanted;
    std::vector<Box> taken;
    LabelSpacing spacing;
    std::vector<Side> sides;
  };
  const std::vector<Case> cases = {
      {"alone: at the right", {at(100, 100)}, {}, picture, {Side::Right}},
      {"two marks 5 px apart: the first goes left of the second's mark",
       {at(100, 100), at(105, 100)},
       {},
       picture,
       {Side::Left, Side::Right}},
      {"at the right edge: left", {at(390, 100)}, {}, picture, {Side::Left}},
      {"in the top right corner: below, never out of the area", {at(375, 3)}, {}, picture, {Side::Below}},
      {"the right taken by the site's name: left", {at(100, 100)}, {{105, 95, 40, 10}}, picture, {Side::Left}},
      {"right and left taken: above", {at(100, 100)}, {{105, 97, 40, 6}, {50, 97, 45, 6}}, picture, {Side::Above}},
      {"all four beside taken: further out, with a leader",
       {at(100, 100)},
       {{103, 90, 40, 20}, {55, 90, 45, 20}, {80, 80, 40, 15}, {80, 103, 40, 15}},
       picture,
       {Side::Further}},
      {"and on character cells, where there is no further: left out",
       {at(100, 100)},
       {{103, 90, 40, 20}, {55, 90, 45, 20}, {80, 80, 40, 15}, {80, 103, 40, 15}},
       cells,
       {Side::None}},
      {"the earlier label wins its place", {at(100, 100), at(100, 112)}, {}, picture, {Side::Right, Side::Right}},
  };
  for (const Case& c : cases) {
    const std::vector<LabelPlaced> placed = placeLabels(c.wanted, area, c.taken, c.spacing);
    std::vector<Side> sides;
    for (std::size_t i = 0; i < placed.size(); ++i) sides.push_back(sideOf(c.wanted[i], placed[i]));
    EXPECT_EQ(sides, c.sides) << c.what;
    expectApart(c.wanted, placed, area, c.taken);
  }
}

// Ten marks in a heap: some stand without their names, and none is written
// over another.
TEST(LabelPlacement, ACrowdDropsLabelsRatherThanOverlapping) {
  const Box area{0, 0, 400, 200};
  std::vector<LabelWanted> crowd;
  for (int k = 0; k < 10; ++k) {
    const int column = k % 5, row = k / 5;  // two rows of five, 6 px apart
    crowd.push_back(at(200 + column * 6, 100 + row * 6));
  }
  for (const LabelSpacing& s : {LabelSpacing{2, 2, true}, LabelSpacing{0, 0, false}}) {
    const std::vector<LabelPlaced> placed = placeLabels(crowd, area, {}, s);
    expectApart(crowd, placed, area, {});
    EXPECT_GT(labelsLeftOut(placed), 0);
    EXPECT_LT(labelsLeftOut(placed), 10);
  }
}

// A file of fifty thousand marks is placed in a moment, each place checked
// against its neighbours alone; in such a crowd nearly all stand unnamed.
TEST(LabelPlacement, ManyMarksArePlacedWithoutCheckingEachAgainstAll) {
  const Box area{0, 0, 1600, 960};
  std::vector<LabelWanted> many;
  for (int k = 0; k < 50000; ++k) many.push_back(at(5 + (k * 37) % 1590, 5 + (k * 53) % 950));
  const std::vector<LabelPlaced> placed = placeLabels(many, area, {}, {2, 2, true});
  ASSERT_EQ(placed.size(), many.size());
  EXPECT_GT(labelsLeftOut(placed), 49000);
  for (std::size_t i = 0; i < placed.size(); i += 97)
    if (placed[i].box) {
      const Box& b = *placed[i].box;
      for (const LabelWanted& w : many) ASSERT_FALSE(overlaps(b, w.mark)) << i;
    }
}

TEST(LabelPlacement, MarksClaimTheirPlacesNorthToSouthThenByName) {
  const std::vector<Mark> marks = {{{10, 0}, "b"}, {{50, 5}, "z"}, {{10, 9}, "a"}, {{-30, 0}, "c"}};
  EXPECT_EQ(markLabelOrder(marks), (std::vector<std::size_t>{1, 2, 0, 3}));
  EXPECT_EQ(marksLegendEntry("marks", 0), "marks");
  EXPECT_EQ(marksLegendEntry("marks", 3), "marks; 3 not named (no room)");
}

// A one-step world map with the local site far from the marks.
struct MarkedMap {
  Grid grid = makeGrid(Region{}, 30);
  PlateCarree projection{Region{}};
  MapLayers layers;
  explicit MarkedMap(std::vector<Mark> marks) {
    layers.projection = &projection;
    layers.grid = &grid;
    layers.steps.assign(grid.size(), 0);
    layers.legend = {"value", {{"all", {128, 128, 128}, 8, '.'}}};
    layers.centre = {{-60, 100}, "local"};
    layers.marks = std::move(marks);
  }
};

// A mark at the map's right edge once had its name run off the map onto
// the page; now it stands at the left of its mark.
TEST(LabelPlacement, ANameAtThePicturesRightEdgeStaysOnTheMap) {
  const MarkedMap map({{{0, -178}, "Far East 99.9"}});  // 178 E
  std::string png;
  ASSERT_EQ(renderMapPicture(map.layers, PictureFormat::Png, 800, 500, png), "");
  const MapPictureLayout l = mapPictureLayout(map.layers, 800, 500);
  const PngPixels pixels(png);
  const double y = l.y + l.h / 2;
  for (double x = l.x + l.w + 2; x < 800; x += 1)
    for (double dy = -8; dy <= 8; dy += 2) ASSERT_EQ(pixels.at(x, y + dy), 0xffffffu) << x << "," << y + dy;
  int dark = 0;  // the name's letters, left of the mark
  for (double x = l.x + l.w - 120; x < l.x + l.w - 10; x += 1)
    for (double dy = -6; dy <= 6; dy += 1) dark += (pixels.at(x, y + dy) & 0x808080) == 0 ? 1 : 0;
  EXPECT_GT(dark, 5);
}

// The terminal map: names beside their marks on the cells, the crowd's
// left-out names counted in the legend, a name's control characters shown
// as '?'.
TEST(LabelPlacement, TheTerminalMapWritesNamesBesideTheirMarks) {
  MarkedMap map({{{0, 0}, "Alone"}, {{30, 90}, "Ev\x1b[2Jil"}});
  for (int k = 0; k < 6; ++k) map.layers.marks.push_back({{50 + k * 0.5, -10 - k * 0.5}, "Crowd" + std::to_string(k)});
  const MapLayers& m = map.layers;
  const std::string plain = terminalMap(m, 80, 40, std::nullopt);
  EXPECT_NE(plain.find("* Alone"), std::string::npos) << plain;
  EXPECT_NE(plain.find("Ev?[2Jil"), std::string::npos) << plain;
  EXPECT_EQ(plain.find('\x1b'), std::string::npos);
  const std::size_t crowdNames = [&] {
    std::size_t n = 0;
    for (std::size_t at = plain.find("Crowd"); at != std::string::npos; at = plain.find("Crowd", at + 1)) ++n;
    return n;
  }();
  EXPECT_GT(crowdNames, 0u);
  EXPECT_LT(crowdNames, 6u);
  EXPECT_NE(plain.find("marks; " + std::to_string(6 - crowdNames) + " not named (no room)"), std::string::npos)
      << plain;
  const std::string colour = terminalMap(m, 80, 40, ColourDepth::TrueColour);
  EXPECT_NE(colour.find(" Alone "), std::string::npos) << colour;
  EXPECT_NE(colour.find("Ev?[2Jil"), std::string::npos);
}

}  // namespace
}  // namespace orba
