// The search behind the prefix lookup and the country list.
#include "locations/prefix_lookup.h"

#include <string_view>

namespace orba {

namespace {
// Finds location-file records by prefix, to place one site or to list a group. searchPrefix checks
// the record's point before it touches the side, so a damaged record changes nothing, and turns
// the other results into outcomes. countryList reads the whole file and filters by first
// character.
constexpr std::string_view kPrefixCharacters = "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ";
}  // namespace

bool prefixCharacter(int key) {
  // The range is tested before the cast, which could otherwise fold key 321 onto 'A' (65).
  return key >= 0 && key < 128 && kPrefixCharacters.find(char(key)) != std::string_view::npos;
}

PrefixSearch searchPrefix(Params& p, Side side, const std::string& prefix, const std::string& qthPath) {
  QthSearch found = qthLocate(qthPath, prefix);
  // A damaged record would carry its bytes into every path formula.
  if (found.matched && prefix != kCoordinatesPrefix && !placeOnEarth(found.record)) return {PrefixOutcome::Damaged, {}};
  if (found.matched) {
    const Location where = recordLocation(found.record, prefix);
    placeSite(p, side, where);
    return {where.hasPoint ? PrefixOutcome::Found : PrefixOutcome::Coordinates, {}};
  }
  // A good result with number 0 means an empty file, since the search counts each record it looks
  // at.
  if (!found.result || found.number == 0) {
    const std::string reason = !found.result.systemText().empty() ? found.result.systemText()
                               : found.result                     ? std::string("it holds no record")
                                                                  : std::string("a record is cut short");
    return {PrefixOutcome::Unreadable,
            (found.result.systemError == kQthNotWholeRecords ? qthDamageText(kQthFileName, reason)
                                                             : "ORBA.QTH cannot be read: " + reason) +
                "."};
  }
  return {PrefixOutcome::NoMatch, {}};
}

std::vector<CountryEntry> countryList(const std::string& qthPath, int firstChar) {
  std::vector<QthRecord> records;
  qthReadAll(qthPath, records);
  std::vector<CountryEntry> list;
  int run = 0;
  for (auto& r : records) {
    if (static_cast<unsigned char>(r.prefix[0]) != firstChar) {
      run = 0;
      continue;
    }
    // Two matches, another record, then a match give places 0, 1, 0.
    list.push_back({std::move(r), run++});
  }
  return list;
}

}  // namespace orba
