// Label placement: a few places round each mark, the first free one kept.
#include "render/label_placement.h"

#include <algorithm>
#include <cmath>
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

// The boxes that block a label, kept in buckets of a grid over the area so
// that a place is checked against its neighbours alone: a file of many
// marks is placed in time linear in their number.
class Blocked {
 public:
  Blocked(const Box& area, double bucket) : area_(area), size_(bucket) {
    columns_ = std::max(1, int(std::ceil(area.w / bucket)));
    rows_ = std::max(1, int(std::ceil(area.h / bucket)));
    buckets_.resize(std::size_t(columns_) * std::size_t(rows_));
  }

  void add(const Box& b) {
    boxes_.push_back(b);
    forBuckets(b, [&](std::vector<std::size_t>& bucket) { bucket.push_back(boxes_.size() - 1); });
  }

  bool covers(const Box& b) {
    bool hit = false;
    forBuckets(b, [&](const std::vector<std::size_t>& bucket) {
      for (std::size_t i : bucket) hit = hit || overlaps(b, boxes_[i]);
    });
    return hit;
  }

 private:
  // The buckets a box reaches into; a box outside the area reaches none
  // (no place outside it is taken).
  template <typename F>
  void forBuckets(const Box& b, F f) {
    if (b.right() < area_.x || b.bottom() < area_.y || b.x > area_.right() || b.y > area_.bottom()) return;
    auto index = [&](double v, double from, int n) {
      return std::clamp(int(std::floor((v - from) / size_)), 0, n - 1);
    };
    const int x0 = index(b.x, area_.x, columns_), x1 = index(b.right(), area_.x, columns_);
    const int y0 = index(b.y, area_.y, rows_), y1 = index(b.bottom(), area_.y, rows_);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) f(buckets_[std::size_t(y) * std::size_t(columns_) + std::size_t(x)]);
  }

  Box area_;
  double size_;
  int columns_ = 1, rows_ = 1;
  std::vector<Box> boxes_;
  std::vector<std::vector<std::size_t>> buckets_;
};

}  // namespace

std::vector<LabelPlaced> placeLabels(const std::vector<LabelWanted>& wanted, const Box& area,
                                     const std::vector<Box>& taken, const LabelSpacing& spacing) {
  // Buckets a few labels high, and never more than 256 a side.
  double tallest = 1;
  for (const LabelWanted& l : wanted) tallest = std::max(tallest, l.h);
  Blocked blocked(area, std::max(tallest * 4, std::max(area.w, area.h) / 256));
  for (const Box& b : taken) blocked.add(b);
  for (const LabelWanted& l : wanted) blocked.add(l.mark);
  std::vector<LabelPlaced> placed;
  for (const LabelWanted& l : wanted) {
    LabelPlaced chosen;
    for (const LabelPlaced& c : candidates(l, spacing))
      if (inside(*c.box, area) && !blocked.covers(*c.box)) {
        chosen = c;
        blocked.add(*c.box);
        break;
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
  return marksLabel + "; " + std::to_string(leftOut) + " not named (no room)";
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
