// Prefix entry and the country list of the prediction program.
#include "tui/prefix_screens.h"

#include <string_view>
#include <vector>

#include "screen/keys.h"
#include "settings/colours.h"
#include "text/number_format.h"
#include "tui/header.h"

namespace orba {

namespace {

constexpr int kPageLines = 14;

// Two empty lines, then a message at column col in colour c, held for seconds.
void timedMessage(Screen& s, int col, int c, std::string_view text, double seconds) {
  s.newline();
  s.newline();
  s.tab(col);
  s.color(c);
  s.print(text);
  s.pause(seconds);
}

void listHeading(Screen& s, const Params& p) {
  showHeader(s, p);
  s.newline();
  s.tab(14);
  s.print("Prefix");
  s.tab(30);
  s.print("Latitude");
  s.tab(40);
  s.print("Longitude");
  s.tab(52);
  s.print("Name");
  s.newline();
  s.newline();
}

}  // namespace

LookupResult lookUpPrefix(Screen& s, Params& p, Side side, const std::string& qthPath) {
  while (true) {
    showHeader(s, p);
    s.newline();
    s.newline();
    s.tab(11);
    s.print(" Enter prefix (Q to use geographic co-ordinates) ? ");
    std::string prefix;
    bool rejected = false;
    // Up to five keys: Enter or the fifth key ends the entry, the fifth unused.
    for (int n = 0; n <= kMaxPrefix; ++n) {
      int k = upperKey(s.key());
      if (k == kKeyEnter || n == kMaxPrefix) break;
      if (!prefixCharacter(k)) {
        s.beep();
        timedMessage(s, 15, p.CLR[Role::Warning], "Prefix must be alpha-numeric. Please re-enter.", 2);
        rejected = true;
        break;
      }
      s.putChar(std::uint8_t(k));
      prefix += char(k);
    }
    if (rejected) continue;
    s.newline();
    s.newline();
    s.tab(32);
    s.color(p.CLR[Role::Highlight]);
    s.print("Searching!");
    if (prefix.empty()) continue;

    const PrefixSearch found = searchPrefix(p, side, prefix, qthPath);
    switch (found.outcome) {
      case PrefixOutcome::Found: return LookupResult::Found;
      case PrefixOutcome::Coordinates: return LookupResult::Coordinates;
      case PrefixOutcome::Damaged:
        s.beep();
        timedMessage(s, 15, p.CLR[Role::Warning], "Location data for this prefix is damaged. Please re-enter.", 2);
        continue;
      case PrefixOutcome::Unreadable:
        // A file that cannot be read would keep the user here for ever: say
        // why and give the menu back.
        s.beep();
        timedMessage(s, 15, p.CLR[Role::Warning], found.failure, 3);
        return LookupResult::FileError;
      case PrefixOutcome::NoMatch: break;
    }
    timedMessage(s, 15, p.CLR[Role::Warning], "No matching data. Data base will be displayed.", 2);
    showCountryList(s, p, prefix[0], qthPath);
  }
}

void showCountryList(Screen& s, const Params& p, int firstChar, const std::string& qthPath) {
  showHeader(s, p);
  if (firstChar == 0) {
    s.newline();
    s.newline();
    s.newline();
    s.tab(11);
    s.print("Enter the first character of the prefix of interest.");
    firstChar = upperKey(s.key());
    showHeader(s, p);
  } else {
    firstChar = upperKey(firstChar);
  }
  // The whole file is read before a page is drawn.
  const std::vector<CountryEntry> entries = countryList(qthPath, firstChar);
  listHeading(s, p);
  for (const auto& [r, inRun] : entries) {
    s.tab(15);
    s.print(r.prefix);
    s.tab(30);
    s.print(freeNumberText(r.lat));
    s.tab(40);
    s.print(freeNumberText(r.lon));
    s.tab(50);
    s.print(r.name);
    s.newline();
    if ((inRun + 1) % kPageLines == 0) {
      s.newline();
      s.tab(16);
      s.print("Press SPACE to continue");
      s.print(", <CR> to return.");
      int k;
      do k = s.key();
      while (k != ' ' && k != kKeyEnter);
      if (k == kKeyEnter) return;
      listHeading(s, p);
    }
  }
  s.newline();
  s.tab(22);
  s.print("Press SPACE to continue");
  while (s.key() != ' ') {}
}

}  // namespace orba
