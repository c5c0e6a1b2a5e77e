// Label placement: a few places round each mark, the first free one kept.
#include "render/label_placement.h"

#include <algorithm>
#include <numeric>

namespace orba {

bool overlaps(const Box& a, const Box& b) {
  return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

namespace {

bool inside(const Box& b, const Box& area) {
  return b.x >= area.x && b.y >= area.y && b.right() <= area.right() && b.bottom() <= area.bottom();
}

// The places to try round a mark, best first.
std::vector<LabelPlaced> candidates(const LabelWanted& l, const LabelSpacing& s) {
  const Box& m = l.mark;
  const double cx = m.x + m.w / 2, cy = m.y + m.h / 2;
  std::vector<LabelPlaced> out;
  auto ring = [&](double gx, double gy, bool leader) {
    const double rightX = m.right() + gx, leftX = m.x - gx - l.w;
    const double aboveY = m.y - gy - l.h, belowY = m.bottom() + gy;
    const double midX = cx - l.w / 2, midY = cy - l.h / 2;
    for (const Box& b : {Box{rightX, midY, l.w, l.h}, Box{leftX, midY, l.w, l.h}, Box{midX, aboveY, l.w, l.h},
                         Box{midX, belowY, l.w, l.h}})
      out.push_back({b, leader});
    if (leader)
      for (const Box& b : {Box{rightX, aboveY, l.w, l.h}, Box{leftX, aboveY, l.w, l.h}, Box{rightX, belowY, l.w, l.h},
                           Box{leftX, belowY, l.w, l.h}})
        out.push_back({b, leader});
  };
  ring(s.gapX, s.gapY, false);
  if (s.further) ring(s.gapX + l.h * 1.5, s.gapY + l.h * 1.5, true);
  return out;
}

}  // namespace

std::vector<LabelPlaced> placeLabels(const std::vector<LabelWanted>& wanted, const Box& area,
                                     const std::vector<Box>& taken, const LabelSpacing& spacing) {
  std::vector<Box> blocked = taken;
  for (const LabelWanted& l : wanted) blocked.push_back(l.mark);
  std::vector<LabelPlaced> placed;
  for (const LabelWanted& l : wanted) {
    LabelPlaced chosen;
    for (const LabelPlaced& c : candidates(l, spacing)) {
      const bool free = std::none_of(blocked.begin(), blocked.end(), [&](const Box& b) { return overlaps(*c.box, b); });
      if (free && inside(*c.box, area)) {
        chosen = c;
        blocked.push_back(*c.box);
        break;
      }
    }
    placed.push_back(chosen);
  }
  return placed;
}

int labelsLeftOut(const std::vector<LabelPlaced>& placed) {
  return int(std::count_if(placed.begin(), placed.end(), [](const LabelPlaced& p) { return !p.box; }));
}

std::string marksLegendEntry(const std::string& marksLabel, int leftOut) {
  if (leftOut <= 0) return marksLabel;
  return marksLabel + "; " + std::to_string(leftOut) + (leftOut == 1 ? " name" : " names") +
         " left out for want of room";
}

std::vector<std::size_t> markLabelOrder(const std::vector<Mark>& marks) {
  std::vector<std::size_t> order(marks.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (marks[a].at.lat != marks[b].at.lat) return marks[a].at.lat > marks[b].at.lat;
    return marks[a].name < marks[b].name;
  });
  return order;
}

}  // namespace orba
