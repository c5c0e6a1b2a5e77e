// Prefix entry, search and the country list of the prediction program.
#include "locations/prefix_lookup.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "screen/keys.h"
#include "settings/colours.h"
#include "settings/header.h"
#include "text/number_format.h"

namespace orba {

namespace {

constexpr std::string_view kPrefixCharacters = "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kMaxPrefix = 4;
constexpr int kPageLines = 14;

bool prefixCharacter(int key) {
  return key >= 0 && key < 128 && kPrefixCharacters.find(char(key)) != std::string_view::npos;
}

// Two empty lines, then a message at column col in colour c, held for seconds.
void timedMessage(Screen& s, int col, int c, std::string_view text, double seconds) {
  s.newline();
  s.newline();
  s.tab(col);
  s.color(c);
  s.print(text);
  s.pause(seconds);
}

// Reads the whole location file at once: the list opens it, reads it and
// closes it before it draws a page.
std::vector<QthRecord> readAll(const std::string& path) {
  std::vector<QthRecord> records;
  qthReadAll(path, records);
  return records;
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

    QthSearch found = qthLocate(qthPath, prefix);
    if (found.matched && prefix != kCoordinatesPrefix && !placeOnEarth(found.record)) {
      // A damaged record would carry its bytes into every path formula.
      s.beep();
      timedMessage(s, 15, p.CLR[Role::Warning], "Location data for this prefix is damaged. Please re-enter.", 2);
      continue;
    }
    if (found.matched) {
      const Location where = recordLocation(found.record, prefix);
      placeSite(p, side, where);
      return where.hasPoint ? LookupResult::Found : LookupResult::Coordinates;
    }
    // A file that cannot be read would keep the user here for ever: say why
    // and give the menu back.
    if (!found.result || found.number == 0) {
      const std::string reason = !found.result.systemText().empty() ? found.result.systemText()
                                 : found.result                     ? std::string("it holds no record")
                                                                    : std::string("a record is cut short");
      s.beep();
      timedMessage(s, 15, p.CLR[Role::Warning],
                   (found.result.systemError == kQthNotWholeRecords ? qthDamageText(kQthFileName, reason)
                                                                    : "ORBA.QTH cannot be read: " + reason) +
                       ".",
                   3);
      return LookupResult::FileError;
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
  const std::vector<QthRecord> records = readAll(qthPath);
  listHeading(s, p);
  int run = 0;
  for (const auto& r : records) {
    if (static_cast<unsigned char>(r.prefix[0]) != firstChar) {
      run = 0;
      continue;
    }
    s.tab(15);
    s.print(r.prefix);
    s.tab(30);
    s.print(freeNumberText(r.lat));
    s.tab(40);
    s.print(freeNumberText(r.lon));
    s.tab(50);
    s.print(r.name);
    s.newline();
    if (++run % kPageLines == 0) {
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
