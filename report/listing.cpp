// The diagnostic variable listing's items, value field, change test and
// printed item.
#include "report/listing.h"

#include <algorithm>
#include <cmath>

#include "engine/working_values.h"
#include "text/number_format.h"

namespace orba {

// Lays the engine's working values out by place for one of two devices, then turns each into a
// five-character field. A negative place keeps a value off that device, and places left unclaimed
// stay blank with value 0.
std::array<ListingItem, kListingItems> listingItems(const Engine& e, bool printer) {
  std::array<ListingItem, kListingItems> items;
  items.fill({" ", 0});  // a place no value takes stands blank
  for (const WorkingValue& v : workingValues()) {
    const int at = printer ? v.printer : v.screen;
    if (at >= 0) items[at] = {v.name, v.value(e)};
  }
  return items;
}

std::string listingField(float v) {
  std::string t = freeNumberText(std::floor(double(v) * 1000) / 1000);
  t.resize(5, ' ');
  return t;
}

bool listingChanged(float v, float shown) {
  double a = std::fabs(double(v)), b = std::fabs(double(shown));
  if (shown == 0) return !(a < 1E-20);
  // The negated tests make a NaN count as changed. With 100 shown, magnitudes between 99.99 and
  // 100.001 leave the field as it is.
  return !(0.9999 * b < a && a < 1.00001 * b);
}

PrintLine printedListingItem(int i, const ListingItem& item) {
  PrintLine line;
  if (i % 7 == 0) line.print(" ");
  line.print(item.label).tab(listingColumn(i)).print(listingField(item.value)).print("|");
  return line;
}

}  // namespace orba
