// The delivered location list in data/: it parses, and it holds what the
// program and its users rely on.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "locations/qth_list.h"
#include "settings/params.h"

namespace orba {
namespace {

std::vector<QthRecord> deliveredList() {
  std::ifstream in(std::string(ORBA_SOURCE_DIR) + "/data/locations.txt");
  std::stringstream text;
  text << in.rdbuf();
  std::vector<QthRecord> records;
  std::string error;
  // An ASSERT cannot stand in a function that returns a value. After a failed parse the caller
  // therefore goes on with whatever was read, perhaps nothing.
  EXPECT_TRUE(parseQthList(text.str(), records, error)) << error;
  return records;
}

TEST(DeliveredList, PrefixesAreValidUniqueAndGroupedByFirstCharacter) {
  auto records = deliveredList();
  ASSERT_GT(records.size(), 400u);
  std::set<std::string> seen;
  std::set<char> closedGroups;
  char group = 0;
  for (const auto& r : records) {
    EXPECT_TRUE(validPrefix(r.prefix)) << r.prefix;
    EXPECT_TRUE(seen.insert(r.prefix).second) << "duplicate " << r.prefix;
    EXPECT_FALSE(r.name.empty()) << r.prefix;
    // A change of first character closes the group before it; 0 means that no group has started.
    // With G, GW, W1, G2 the W1 closes G, and G2 then fails because G is already closed.
    if (r.prefix[0] != group) {
      if (group) closedGroups.insert(group);
      group = r.prefix[0];
      EXPECT_FALSE(closedGroups.count(group)) << r.prefix << " stands apart from the other " << group;
    }
  }
}

TEST(DeliveredList, HoldsTheRemoteDefaultsTheStatesAndTheCoordinateRecord) {
  std::map<std::string, QthRecord> byPrefix;
  // A later record would replace an earlier one of the same prefix; the test above is what rules
  // duplicates out.
  for (const auto& r : deliveredList()) byPrefix[r.prefix] = r;
  for (int k = 1; k <= 15; ++k) EXPECT_TRUE(byPrefix.count(defaultRemote(k))) << defaultRemote(k);

  const char* states[] = {"AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FL", "GA", "HI", "ID",
                          "IL", "IN", "IA", "KS", "KY", "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO",
                          "MT", "NE", "NV", "NH", "NJ", "NM", "NY", "NC", "ND", "OH", "OK", "OR", "PA",
                          "RI", "SC", "SD", "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY"};
  for (const char* st : states) EXPECT_TRUE(byPrefix.count(std::string("ST") + st)) << st;
  int stateRecords = 0;
  // The size keeps shorter prefixes that begin with ST out of the count. Together with the loop
  // above, a total of 51 shows that no four-character ST prefix exists besides those of the states
  // and DC.
  for (const auto& [prefix, r] : byPrefix) stateRecords += prefix.size() == 4 && prefix.rfind("ST", 0) == 0;
  EXPECT_EQ(stateRecords, 51);

  ASSERT_TRUE(byPrefix.count("Q"));
  EXPECT_EQ(byPrefix["Q"].name, "Coordinates");
  // If G were missing, operator[] would add an empty record here, and the check of the name would
  // fail.
  const auto& g = byPrefix["G"];
  EXPECT_FLOAT_EQ(g.lat, 51.5f);
  EXPECT_FLOAT_EQ(g.lon, 0.1f);
  EXPECT_EQ(g.name, "England");
}

// The build writes ORBA.QTH from the list: every record in order, then the end marker.
TEST(DeliveredList, BuiltLocationFileMatchesTheList) {
  const std::string built = std::string(ORBA_BINARY_DIR) + "/ORBA.QTH";
  auto records = deliveredList();
  // The end marker counts as a record, hence the one more than the list holds.
  ASSERT_EQ(qthCount(built), int(records.size()) + 1) << built;
  QthRecord r;
  ASSERT_TRUE(qthRead(built, 1, r));
  EXPECT_EQ(prefixKey(r.prefix), records.front().prefix);
  ASSERT_TRUE(qthRead(built, qthCount(built), r));
  EXPECT_EQ(r.prefix, kEndPrefix);
  // Record numbers start at 1, so a positive result means that the prefix was found.
  EXPECT_GT(qthFind(built, "KH6"), 0);
}

}  // namespace
}  // namespace orba
