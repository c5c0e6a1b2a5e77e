// The diagnostic variable listing as the path set-up's hook shows it: on the
// screen (changed values highlighted) with its prompt, or on the printer.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/engine.h"
#include "report/listing.h"
#include "screen/printer.h"
#include "screen/screen.h"
#include "settings/params.h"

namespace orba {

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

// The listing itself, for the path set-up's hook: nothing unless the
// parameters ask for a listing on the screen (then the prompt) or on the
// printer (left without a final line end).
// On the screen prompt S stops the program at once and E ends it.
void diagnosticListing(const ListingDevices& o, const Engine& e);

}  // namespace orba
