// The search behind the prefix lookup and the country list, without a screen:
// what each prefix comes to, where the found record puts the site, and the
// runs of the country list. The screens are tried in tests/tui.
#include "locations/prefix_lookup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string_view>

#include "locations/qth_list.h"
#include "support/folders.h"

namespace orba {
namespace {

namespace fs = std::filesystem;

// A location file in a folder of its own, so tests do not meet each other's records. dir has to
// stay declared before path, because members are initialised in that order and path is built from
// dir.
struct Files {
  fs::path dir = testing::uniqueFolder("prefix");
  std::string path = (dir / "ORBA.QTH").string();
  void write(const std::vector<QthRecord>& records) {
    std::string error;
    ASSERT_TRUE(writeQthFile(path, records, true, error)) << error;
  }
};

// The two sides differ in point and name, so a search that changed the wrong side would show.
Params sites() {
  Params p;
  p.RLAT = 40, p.RLON = 75, p.RNAME = "Remote";
  p.LLAT = 42.4f, p.LLON = 71.1f, p.LNAME = "Local";
  return p;
}

// Each block begins with new sites, because a successful search writes into the Params it is
// given.
TEST(PrefixSearch, EachPrefixComesToItsOutcome) {
  Files f;
  // Q has the point 1, 2 here so that the test can tell whether it is used.
  f.write({{"G", 51.5f, 0.1f, "England"}, {"W1", 42.4f, 71.1f, "New England"}, {"Q", 1, 2, "Coordinates"}});
  {
    Params p = sites();
    EXPECT_EQ(searchPrefix(p, Side::Remote, "G", f.path).outcome, PrefixOutcome::Found);
    EXPECT_EQ(p.RTAG, " (G)");
    EXPECT_EQ(p.RNAME, "England");
    EXPECT_FLOAT_EQ(p.RLAT, 51.5f);
    EXPECT_EQ(p.LNAME, "Local") << "the other side is untouched";
  }
  {
    Params p = sites();
    // Had the record's point been taken, LLAT would be 1 and not 42.4.
    EXPECT_EQ(searchPrefix(p, Side::Local, "Q", f.path).outcome, PrefixOutcome::Coordinates);
    EXPECT_EQ(p.LTAG, " (Q)");
    EXPECT_EQ(p.LNAME, "Coordinates");
    EXPECT_FLOAT_EQ(p.LLAT, 42.4f) << "Q keeps the point";
  }
  {
    Params p = sites();
    // No match is an ordinary answer: the failure text stays empty and the site keeps its name.
    const PrefixSearch none = searchPrefix(p, Side::Remote, "ZZ", f.path);
    EXPECT_EQ(none.outcome, PrefixOutcome::NoMatch);
    EXPECT_TRUE(none.failure.empty());
    EXPECT_EQ(p.RNAME, "Remote");
  }
  {
    Params p = sites();
    // The text names ORBA.QTH although the path ends in ".missing", so it does not repeat the
    // path; the reason after the colon is the system's.
    const PrefixSearch missing = searchPrefix(p, Side::Remote, "G", f.path + ".missing");
    EXPECT_EQ(missing.outcome, PrefixOutcome::Unreadable);
    EXPECT_EQ(missing.failure, "ORBA.QTH cannot be read: No such file or directory.");
    EXPECT_EQ(p.RNAME, "Remote");
  }
}

TEST(PrefixSearch, ADamagedRecordIsRefusedAndLeavesTheSite) {
  Params p = sites();
  // The record is found, but its damage must be noticed before anything is copied to the site:
  // both name and latitude are still those of sites().
  EXPECT_EQ(searchPrefix(p, Side::Remote, "W1", testing::damagedLocationFile()).outcome, PrefixOutcome::Damaged);
  EXPECT_EQ(p.RNAME, "Remote");
  EXPECT_FLOAT_EQ(p.RLAT, 40);
}

TEST(PrefixSearch, PrefixCharactersAreDigitsAndCapitals) {
  // The first and last character of both accepted ranges.
  for (const unsigned char k : std::string_view("09AZ")) EXPECT_TRUE(prefixCharacter(k)) << k;
  for (const unsigned char k : std::string_view("a- /")) EXPECT_FALSE(prefixCharacter(k)) << k;
  // Key codes that are not ASCII letters or digits must be refused too, including a negative one.
  for (const int k : {0, 200, -1}) EXPECT_FALSE(prefixCharacter(k)) << k;
}

// B1 and B2 form one run and count 0, 1. C1 ends it, so B3 starts again at 0. C1 itself and b4,
// whose letter is a small one, are not listed, which leaves three entries.
TEST(CountryList, EachRunOfMatchesCountsFromZero) {
  Files f;
  f.write({{"B1", 0, 0, "One"}, {"B2", 0, 0, "Two"}, {"C1", 0, 0, "Split"}, {"B3", 0, 0, "Three"}, {"b4", 0, 0, ""}});
  const std::vector<CountryEntry> list = countryList(f.path, 'B');
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].record.prefix, "B1  ");  // stored in four places
  EXPECT_EQ(list[0].inRun, 0);
  EXPECT_EQ(list[1].inRun, 1);
  EXPECT_EQ(list[2].record.prefix, "B3  ");
  EXPECT_EQ(list[2].inRun, 0) << "a record of another character ends a run";
  // An unreadable file gives an empty list, the same as a file without matches.
  EXPECT_TRUE(countryList(f.path + ".missing", 'B').empty());
}

}  // namespace
}  // namespace orba
