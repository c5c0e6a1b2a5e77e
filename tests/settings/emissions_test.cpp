// The emission table holds together: each code once, the screens' forms
// made of the name, and the lists the help and refusals give.
#include "settings/emissions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace orba {
namespace {

// The emission screen highlights the first two letters of each name as the
// code to type, and the main menu shows the name in its display form.
TEST(EmissionTable, CodesAreUniqueAndTheScreensFormsAreMadeOfTheName) {
  std::set<std::string> codes;
  std::set<int> places;
  std::size_t offered = 0;
  for (const EmissionRow& e : emissionTable()) {
    EXPECT_TRUE(codes.insert(e.code).second) << e.code;
    EXPECT_EQ(emissionOfCode(e.code), &e) << e.code;
    if (e.bandOpenings == 0) {
      EXPECT_EQ(bandOpeningsEmission(e.code), nullptr) << e.code;
      continue;
    }
    ++offered;
    places.insert(e.bandOpenings);
    EXPECT_EQ(bandOpeningsEmission(e.code), &e) << e.code;
    EXPECT_EQ(std::string(e.code).size(), 2u) << e.code;
    EXPECT_EQ(std::string(e.name).substr(0, 2), e.code) << e.name;
    EXPECT_EQ(std::string(e.display), "  (" + std::string(e.name) + ")") << e.code;
  }
  // The screen's places run 1, 2, ... without a gap or a repeat.
  ASSERT_EQ(places.size(), offered);
  EXPECT_EQ(*places.begin(), 1);
  EXPECT_EQ(*places.rbegin(), int(offered));
  ASSERT_NE(bandOpeningsEmission(kDefaultEmission), nullptr);
}

TEST(EmissionTable, ListsAndTheDefaultAsTheCommandLineGivesThem) {
  EXPECT_EQ(emissionCodes(), "CW, RT, TO, SS, AM, FM, FT8, FT4 or WSPR");
  EXPECT_EQ(emissionCodes(true), "CW, RT, TO, SS, AM or FM");
  EXPECT_EQ(emissionHelp(true), "Emission CW, RT, TO, SS, AM or FM (default SS)");
  EXPECT_EQ(emissionOrDefault(""), "SS");
  EXPECT_EQ(emissionOrDefault("ft8"), "FT8");
  EXPECT_EQ(bandOpeningsEmission("cw"), nullptr);  // EMCODE keeps the code in capitals
}

}  // namespace
}  // namespace orba
