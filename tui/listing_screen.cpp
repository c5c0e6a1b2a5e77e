// The diagnostic variable listing called from the path set-up, on the screen
// with its prompt or on the printer.
#include "tui/listing_screen.h"

#include "screen/keys.h"
#include "settings/colours.h"
#include "tui/state.h"

namespace orba {

namespace {

// Ends the program from the listing's prompt; the screen is left clear as the
// main menu's own exit leaves it.
[[noreturn]] void endFromListing(const ListingDevices& o, int status) {
  o.s.color(o.p.CLR[Role::ShellText], o.p.CLR[Role::ShellGround]);
  o.s.cls();
  o.s.present();
  throw ProgramEnd{status};
}

void prompt(const ListingDevices& o) {
  Screen& s = o.s;
  const auto& C = o.p.CLR;
  for (;;) {
    s.color(C[Role::BarText], C[Role::Bar]);
    s.locate(25, 1);
    s.print(std::string(14, ' ') + "Press S to Stop,  <SPACE> to Continue,  E to End." + std::string(17, ' '));
    s.color(C[Role::Label], C[Role::Page]);
    switch (upperKey(s.key())) {
      case 'S': o.farewell = "Stopped at the variable listing.\n"; endFromListing(o, 1);
      case 'E': endFromListing(o, 0);
      case ' ':
      case 'C': s.cls(); return;
      default: s.beep();
    }
  }
}

}  // namespace

void diagnosticListing(const ListingDevices& o, const Engine& e) {
  const Params& p = e.params();
  if (p.listing() == Listing::None) return;
  const bool printer = p.listing() == Listing::Printer;
  const auto& C = p.CLR;
  Screen& s = o.s;
  if (printer) {
    o.printed(o.printer().newline());
  } else {
    s.cls();
    s.color(C[Role::BarText], C[Role::Bar]);
    s.println(std::string(80, ' '));
    s.locate(1, 40);
    s.newline();
    s.color(C[Role::Label], C[Role::Page]);
  }

  const auto items = listingItems(e, printer);
  for (int i = 0; i < kListingItems; ++i) {
    const float v = items[i].value;
    const std::string field = listingField(v);
    const bool changed = listingChanged(v, o.listed[i]);
    o.listed[i] = v;
    if (printer) {
      o.printed(o.printer().printPart(printedListingItem(i, items[i])));
      continue;
    }
    if (i % 7 == 0) s.print(" ");
    s.print(items[i].label);
    s.tab(listingColumn(i));
    s.color(changed ? C[Role::Changed] : C[Role::Label]);
    s.print(field);
    s.color(C[Role::Label]);
    s.print("|");
    if (i % 7 == 6 && i < kListingItems - 1) s.newline();
  }
  if (!printer) prompt(o);
}

}  // namespace orba
