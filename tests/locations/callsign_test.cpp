// Call signs: the table the importer makes from the country list, and calls
// resolved by it to the records of the delivered location file.
#include "locations/callsign.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/folders.h"

namespace orba {
namespace {

const std::string kTable = std::string(ORBA_BINARY_DIR) + "/ORBA.PFX";
const std::string kQth = std::string(ORBA_BINARY_DIR) + "/ORBA.QTH";

struct CallCase {
  const char* call;
  const char* record;  // the location record the call is placed at
  int cq, itu;
};

// The forms users type, then entries of the country list's own: exact calls
// that the longest prefix would place elsewhere, and zone overrides.
const CallCase kCalls[] = {
    {"KL7", "KL", 1, 1},
    {"HB9", "HB", 14, 28},
    {"4Z", "4X", 20, 39},
    {"N", "K", 5, 8},
    {"AA", "K", 5, 8},
    {"ZS1", "ZS", 38, 57},
    {"VP2M", "VP2M", 8, 11},
    {"dl/g3abc", "DL", 14, 28},
    {"G3ABC/P", "G", 14, 27},
    {"G3ABC/QRP", "G", 14, 27},
    {"W1AW", "W1", 5, 8},
    {"W1AW/6", "W6", 3, 6},  // placed as W6AW: K6(3)[6] and the call area W6
    {"K6XX", "W6", 3, 6},
    {"KA6ABC", "W6", 3, 6},
    {"VE3/W1AW", "VE3", 4, 4},
    {"G3ABC/EA8", "EA8", 33, 36},
    {"W1AW/KH6", "KH6", 31, 61},
    {"JA1ABC", "JA1", 25, 45},
    {"7J1ABC", "JA1", 25, 45},  // an alias of Japan, in its call area 1
    {"RA3ABC", "UA3", 16, 29},
    {"UA9ABC", "UA9", 17, 30},  // the entity itself, no call area of its own
    {"UA2ABC", "UA2", 15, 29},  // Kaliningrad is an entity, not an area of Russia
    {"TA1ABC", "TA1", 20, 39},  // European Turkey is no DXCC entity: Turkey's call area 1
    {"IT9ABC", "I", 15, 28},    // nor is Sicily: Italy
    {"VO1ABC", "VO1", 5, 9},    // of Canada's two areas 1 the one the call begins with
    {"CF1ABC", "VE1", 5, 9},    // else the one of the entity's own letters
    {"AA0ABC", "W0", 4, 7},     // AA0(4)[7]
    {"VY1ABC", "VY1", 1, 2},    // VY1(1)[2]
    {"VO2ABC", "VO2", 2, 9},    // VO2(2)
    {"VE2ABC", "VE2", 5, 4},    // VE2[4]
    {"VE2FK", "VE2", 5, 9},     // =VE2FK[9] over VE2[4]
    {"KF4SJ", "W4", 4, 7},      // =KF4SJ(4)[7]
    {"N2NL/MM", "W2", 7, 8},    // =N2NL/MM(7): a maritime call the list places
    {"VE2/G3ZAY/P", "VE2", 5, 4},
    {"CF7AAW/1", "VE1", 5, 9},
    {"DP1ANF", "VP8H", 13, 73},  // an exact call in the South Shetlands, not Germany
    {"9M4GCW", "9M6", 28, 54},   // East Malaysia, not West
    {"RW9WX/9", "UA9", 17, 20},
    {"3D2CR", "3D2C", 32, 56},    // Conway Reef, which has only exact calls
    {"3D2AG/P", "3D2R", 32, 56},  // Rotuma, exact with its suffix
    {"3D2ABC", "3D2", 32, 56},    // Fiji
    {"BW9S", "1S", 26, 50},       // Spratly, a longer prefix than BV's
    {"R2K", "UA2", 15, 29},
    {"AB0KG/KC4", "CE9", 30, 71},  // Antarctica by the exact call
    {"2O0IOB", "GM", 14, 27},
    // A special suffix of digits is no call area (ON4CB/70 was refused).
    {"ON4CB/70", "ON", 14, 27},
    {"W1AW/100", "W1", 5, 8},
};

// The area a call's digit names in the entity its log gives: KG4NXT, a USA
// call the table places at Guantanamo Bay, is in W4 of the USA.
TEST(CallSigns, TheAreaOfACallInTheEntityItsLogGives) {
  CallTable table;
  std::string error;
  ASSERT_TRUE(loadCallTable(kTable, table, error)) << error;
  CallPlace place;
  ASSERT_TRUE(resolveCall(table, "KG4NXT", place, error)) << error;
  EXPECT_EQ(place.entity, "KG4");
  EXPECT_EQ(callAreaIn(table, "K", "KG4NXT"), "W4");
  EXPECT_EQ(callAreaIn(table, "K", "W1AW/6"), "W6");
  EXPECT_EQ(callAreaIn(table, "G", "G3ABC"), "");  // England has no call areas
  EXPECT_EQ(callAreaIn(table, "K", "not a call"), "");
}

TEST(CallSigns, DeliveredTablePlacesCallsAtTheirRecords) {
  CallTable table;
  std::string error;
  ASSERT_TRUE(loadCallTable(kTable, table, error)) << error;
  for (const auto& c : kCalls) {
    CallPlace place;
    ASSERT_TRUE(resolveCall(table, c.call, place, error)) << c.call << ": " << error;
    QthSearch found = locateCall(place, kQth);
    ASSERT_TRUE(found.result && found.matched) << c.call;
    EXPECT_EQ(prefixKey(found.record.prefix), c.record) << c.call << " matched " << place.matched;
    EXPECT_EQ(place.cq, c.cq) << c.call;
    EXPECT_EQ(place.itu, c.itu) << c.call;
  }
}

TEST(CallSigns, RefusedCallsSayWhy) {
  CallTable table;
  std::string error;
  ASSERT_TRUE(loadCallTable(kTable, table, error)) << error;
  const std::pair<const char*, const char*> refused[] = {
      {"G3ABC/MM", "maritime or aeronautical mobile"},
      {"W1AW/AM", "maritime or aeronautical mobile"},
      {"G3-ABC", "is not a call sign"},
      {"K1 ABC", "a blank inside it"},  // once read as K1ABC, in W1
      {"G3ABC /P", "a blank inside it"},
      {"", "is not a call sign"},
      {"G3ABC//P", "empty part"},
      {"DL/G3ABC/EA8", "too many parts"},
      {"QQQ", "no entry of the country list matches QQQ"},
  };
  for (auto [call, why] : refused) {
    CallPlace place;
    EXPECT_FALSE(resolveCall(table, call, place, error)) << call;
    EXPECT_NE(error.find(why), std::string::npos) << call << ": " << error;
  }
}

// The importer on a few entities of the file's layout.
constexpr const char* kCty =
    "England:                  14:  27:  EU:   52.77:     1.47:     0.0:  G:\n"
    "    2E,G,M,=G0KBQ/LH;\n"
    "European Turkey:          20:  39:  EU:   41.02:   -28.97:    -2.0:  *TA1:\n"
    "    TA1;\n"
    "Turkey:                   20:  39:  AS:   39.18:   -35.65:    -2.0:  TA:\n"
    "    TA,TB,TC,YM;\n"
    "Nowhere Island:           20:  39:  AS:   39.18:   -35.65:    -2.0:  XX9:\n"
    "    XX9;\n"
    "United States of America: 05:  08:  NA:   37.53:    91.67:     5.0:  K:\n"
    "    AA,K,W,AA0(4)[7],=N2NL/MM(7);\n";

TEST(CallSigns, ImporterLeavesOutWhatIsNoEntityOrNotListedAndFindsCallAreas) {
  CtyImport cty;
  std::string error;
  ASSERT_TRUE(parseCtyDat(kCty, cty, error)) << error;
  const std::vector<QthRecord> list = {
      {"G", 51.5f, 0.1f, "England"}, {"TA", 39.9f, -32.9f, "Turkey"},     {"TA1", 41, -29, "European Turkey"},
      {"K", 37.6f, 91.9f, "USA"},    {"W6", 36.7f, 119.8f, "California"}, {"W", 37.6f, 91.9f, "USA"},
  };
  std::vector<std::string> leftOut;
  CallTable t = makeCallTable(cty, list, &leftOut);
  EXPECT_EQ(leftOut, (std::vector<std::string>{"*TA1 is not a DXCC entity", "XX9 is not in the location list"}));
  EXPECT_EQ(t.prefixes.count("TA1"), 0u);
  EXPECT_EQ(t.prefixes.count("XX9"), 0u);
  EXPECT_EQ(t.prefixes.at("YM").record, "TA");
  EXPECT_EQ(t.prefixes.at("AA0").cq, 4);
  EXPECT_EQ(t.prefixes.at("AA0").itu, 7);
  EXPECT_EQ(t.calls.at("N2NL/MM").cq, 7);
  EXPECT_EQ(t.calls.at("N2NL/MM").itu, 8);
  EXPECT_EQ(t.areas.at("TA"), std::vector<std::string>{"TA1"});
  EXPECT_EQ(t.areas.at("K"), std::vector<std::string>{"W6"});

  // The text form reads back to the same table.
  CallTable back;
  ASSERT_TRUE(parseCallTable(callTableText(t), back, error)) << error;
  EXPECT_EQ(callTableText(back), callTableText(t));
  EXPECT_EQ(back.calls.at("G0KBQ/LH").record, "G");

  CallTable bad;
  EXPECT_FALSE(parseCallTable("G|G|14|27\nG|G|x|27\n", bad, error));
  EXPECT_EQ(error, "line 2: expected PREFIX|RECORD|CQ|ITU");
}

TEST(CallSigns, AnAreaTheFileDoesNotHoldFallsBackToItsEntity) {
  const auto dir = testing::uniqueFolder("callsign");
  const std::string qth = (dir / "ORBA.QTH").string();
  std::ofstream(qth).close();
  ASSERT_TRUE(qthWrite(qth, 1, QthRecord{"K   ", 37.6f, 91.9f, "United States"}));
  ASSERT_TRUE(qthWrite(qth, 2, endMarker()));
  CallPlace place{"K6XX", "K", "K", "W6", 5, 8};
  QthSearch found = locateCall(place, qth);
  ASSERT_TRUE(found.matched);
  EXPECT_EQ(prefixKey(found.record.prefix), "K");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace orba
