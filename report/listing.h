// The diagnostic variable listing: 70 engine working values under their short
// names, seven to a line, on the screen (changed values highlighted) or the printer.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "engine/working_values.h"
#include "screen/printer.h"
#include "screen/screen.h"
#include "settings/params.h"

namespace orba {

inline constexpr int kListingItems = kListingPlaces;

// What the listing uses of the program that shows it: its screen and
// parameters, its printer (made on first use) with the error handler each
// printer code goes through, the values the last listing showed by item
// position (screen and printer listings share them), and the lines left on
// the terminal when the prompt stops the program.
struct ListingDevices {
  Screen& s;
  const Params& p;
  std::function<Printer&()> printer;
  std::function<int(int)> printed;
  std::array<float, kListingItems>& listed;
  std::string& farewell;
};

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
void diagnosticListing(const ListingDevices& o, const Engine& e);

}  // namespace orba
