// The diagnostic variable listing: 70 engine working values under their short
// names, seven to a line, as the screen (tui/listing_screen.h) and the printer
// list them: the items, their value fields and the change test.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/working_values.h"
#include "text/print_line.h"

namespace orba {

inline constexpr int kListingItems = kListingPlaces;

struct ListingItem {
  ListingItem() = default;
  // The 16-bit values are shown as singles like the rest.
  template <class T>
  ListingItem(std::string_view l, T v) : label(l), value(float(v)) {}
  std::string_view label;
  float value = 0;
};

// The items as they stand in the engine, placed as the table of working values
// places them; the two devices differ in the last two lines.
std::array<ListingItem, kListingItems> listingItems(const Engine& e, bool printer);

// The 5-character value field: floored to three decimals, free format
// without its trailing blank, cut or padded with blanks.
std::string listingField(float v);

// Whether v differs from the value last shown at its position. Only the
// magnitude counts, within a narrow band; a remembered 0 accepts only a
// value that is practically 0.
bool listingChanged(float v, float shown);

// Value column of item i: the fields of a line stand 11 columns apart from 6.
inline int listingColumn(int i) { return 11 * i % 77 + 6; }

// One item as the printer lists it: a blank before the first of a line, the
// label, the value field at its column and "|"; the items run on, and the
// printer breaks the line where a TAB goes back or the line is full.
PrintLine printedListingItem(int i, const ListingItem& item);

}  // namespace orba
