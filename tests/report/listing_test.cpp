// The diagnostic variable listing's items, value field and change test.
#include "report/listing.h"

#include <gtest/gtest.h>

#include "tests/report/work_values_fixture.h"

namespace orba {
namespace {

using testing::fillWorkValues;

// The value is floored, not rounded, to three decimals, then cut to five characters with the
// sign's place counted: 1234.567 gives " 1234", and -32000 loses its last digit. Flooring takes
// -0.0005 down to -0.001, shown as "-.001", while 0.0005 falls to 0.
TEST(ListingField, FloorsToThreeDecimalsAndKeepsFiveCharacters) {
  struct Case {
    float v;
    const char* field;
  } cases[] = {
      {12.5f, " 12.5"},   {1234.567f, " 1234"}, {-32000, "-3200"},
      {0.0005f, " 0   "}, {-0.0005f, "-.001"},  // the floor goes down
      {14.2f, " 14.1"},                         // held in single precision just below 14.2
      {0, " 0   "},       {0.5f, " .5  "},
  };
  for (const Case& c : cases) EXPECT_EQ(listingField(c.v), c.field) << c.v;
}

// Signs are ignored, so -5 against 5 is no change. The band is wider below the shown value than
// above it: against 100, 99.995 still passes, yet 100.002 already counts as changed.
TEST(ListingChange, ComparesMagnitudesWithinANarrowBand) {
  struct Case {
    float v, shown;
    bool changed;
  } cases[] = {
      {100.0005f, 100, false}, {99.995f, 100, false}, {100.002f, 100, true}, {99.98f, 100, true},
      {1E-21f, 0, false},      {0, 0, false},         {0.001f, 0, true},     {-0.001f, 0, true},
      {-5, 5, false},          {5, -5, false},        {0, 5, true},          {-100.002f, 100, true},
  };
  for (const Case& c : cases) EXPECT_EQ(listingChanged(c.v, c.shown), c.changed) << c.v << " against " << c.shown;
}

TEST(ListingItems, ScreenAndPrinterListsDifferOnlyInTheLastTwoLines) {
  Params p;
  applyDefaults(p);
  p.PVAR = 1;
  Engine engine{p};
  // This must come before the lists are made: the expected 10.02, 9.871 and 87 are values it
  // stores.
  fillWorkValues(engine);
  auto onScreen = listingItems(engine, false);
  auto onPaper = listingItems(engine, true);
  // Items 0 to 55 must match; from 56 on, the two lists part.
  for (int i = 0; i < 56; ++i) {
    EXPECT_EQ(onScreen[i].label, onPaper[i].label) << i;
    EXPECT_EQ(onScreen[i].value, onPaper[i].value) << i;
  }
  // The two foF2 items: the high-angle control point's and the path's own.
  EXPECT_EQ(onScreen[22].label, "foF2");
  EXPECT_EQ(onScreen[22].value, 10.02f);
  EXPECT_EQ(onScreen[28].label, "foF2");
  EXPECT_EQ(onScreen[28].value, 9.871f);
  EXPECT_EQ(onScreen[0].value, p.FR);
  EXPECT_EQ(onScreen[35].value, engine.LPWR());
  EXPECT_EQ(onPaper[56].label, "RBW");
  EXPECT_EQ(onPaper[56].value, float(p.RBW));
  EXPECT_EQ(onPaper[68].label, " ");
  EXPECT_EQ(onPaper[68].value, 0);
  // The printer's last item is PP, which the fixture sets to 87.
  EXPECT_EQ(onPaper[69].value, 87);
  EXPECT_EQ(onScreen[56].label, "YD");
  EXPECT_EQ(onScreen[69].label, "QT");
}

}  // namespace
}  // namespace orba
