// The diagnostic variable listing: 70 engine working values under their short
// names, seven to a line, on the screen (changed values highlighted) or the printer.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/working_values.h"

namespace orba {

class Orba36;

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

// The listing itself, for the path set-up's hook: nothing unless the
// parameters ask for a listing on the screen (then the prompt) or on the
// printer (left without a final line end).
// On the screen prompt S stops the program at once and E ends it.
void diagnosticListing(Orba36& o, const Engine& e);

}  // namespace orba
