// Where the names of marks go on a map: beside their marks, never over
// another name, another mark or the map's edge. One rule for the pictures
// (pixels) and the terminal map (character cells).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "render/legend.h"

namespace orba {

// A rectangle: its top left corner and its size.
struct Box {
  double x = 0, y = 0, w = 0, h = 0;
  double right() const { return x + w; }
  double bottom() const { return y + h; }
};

// Whether two boxes share some area (touching edges do not).
bool overlaps(const Box& a, const Box& b);

// A label to place: the box of its mark and the size of its text.
struct LabelWanted {
  Box mark;
  double w = 0, h = 0;
};

struct LabelPlaced {
  std::optional<Box> box;  // none: the mark stands without its label
  bool leader = false;     // set apart from its mark: a line joins them
};

struct LabelSpacing {
  double gapX = 2, gapY = 2;  // between a mark and a label beside it
  bool further = true;        // also try places further out, with a leader
};

// Each label in turn tries right of its mark, left, above, below, then
// (with further) the same and the corners a label's height further out; it
// keeps the first place inside area that overlaps no earlier label, no
// mark and no box of taken (what else is drawn there). Earlier labels win.
std::vector<LabelPlaced> placeLabels(const std::vector<LabelWanted>& wanted, const Box& area,
                                     const std::vector<Box>& taken, const LabelSpacing& spacing);

// How many of the placed labels were left out.
int labelsLeftOut(const std::vector<LabelPlaced>& placed);

// The marks' entry in a map's legend, saying how many stand without their
// names for want of room.
std::string marksLegendEntry(const std::string& marksLabel, int leftOut);

// The order in which marks claim their labels' places, the same on every
// map: north to south, then by name.
std::vector<std::size_t> markLabelOrder(const std::vector<Mark>& marks);

}  // namespace orba
