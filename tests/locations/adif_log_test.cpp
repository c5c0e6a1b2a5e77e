// The ADIF reader: fields by their lengths, the header, any case, and damaged
// records named and left out while the rest is read.
#include "locations/adif_log.h"

#include <gtest/gtest.h>

#include "locations/dxcc.h"

namespace orba {
namespace {

TEST(AdifLog, ReadsFieldsByTheirLengthAfterTheHeader) {
  const AdifLog log = readAdif(
      "Log from a contest <adif_ver:5>3.1.4 <EOH>\n"
      "<call:5>G3ABC<band:3>20m <QSO_DATE:8:D>20240615 <eor>\n"
      "<CALL:6>JA1ABC <COMMENT:12>a <b> c, <ok> <FREQ:5>7.074<EOR>\n");
  ASSERT_EQ(log.records.size(), 2u);
  EXPECT_TRUE(log.problems.empty());
  EXPECT_EQ(log.records[0].fields.at("CALL"), "G3ABC");
  EXPECT_EQ(log.records[0].fields.at("BAND"), "20m");
  EXPECT_EQ(log.records[0].fields.at("QSO_DATE"), "20240615");
  EXPECT_EQ(log.records[1].fields.at("COMMENT"), "a <b> c, <ok");  // a value may hold "<"
  EXPECT_EQ(log.records[1].fields.at("FREQ"), "7.074");
  EXPECT_EQ(log.records[1].number, 2);
}

TEST(AdifLog, DamagedRecordsAreNamedAndTheRestIsRead) {
  struct Case {
    const char* text;
    std::size_t records;
    const char* problem;
  };
  constexpr Case cases[] = {
      {"<CALL:x>G3ABC <EOR><CALL:4>W1AW<EOR>", 1, "record 1, field CALL: its length \"x\" is not a number"},
      {"<CALL:4>W1AW<EOR><BAND>20m<EOR><CALL:2>K1<EOR>", 2, "record 2, field BAND: it has no length"},
      {"<CALL:4>W1AW<EOR><CALL:40>K1", 1, "record 2, field CALL: its length 40 runs past the end of the log"},
      {"<CALL:4>W1AW<EOR><CALL:2>K1", 2, "record 2: no <EOR> at the end; read as it stands"},
      {"<CALL:4>W1AW<EOR><CALL:2>K1<BAND:3>20", 1, "record 2, field BAND: its length 3 runs past the end of the log"},
  };
  for (auto c : cases) {
    const AdifLog log = readAdif(c.text);
    EXPECT_EQ(log.records.size(), c.records) << c.text;
    ASSERT_EQ(log.problems.size(), 1u) << c.text;
    EXPECT_EQ(log.problems[0], c.problem);
  }
  EXPECT_TRUE(readAdif("").records.empty());
}

// The DXCC field's numbers: the primary prefix of the entity, never the
// regions the country list keeps apart that are no entity (Sicily is Italy).
TEST(Dxcc, NumbersGiveTheEntitysPrimaryPrefix) {
  struct Case {
    int number;
    const char* prefix;
    const char* name;
  };
  constexpr Case cases[] = {{1, "VE", "Canada"},  {248, "I", "Italy"},     {291, "K", "United States"},
                            {339, "JA", "Japan"}, {279, "GM", "Scotland"}, {4, "3B6", "Agalega & St. Brandon"}};
  for (auto c : cases) {
    DxccEntity e;
    ASSERT_TRUE(dxccEntity(c.number, e)) << c.number;
    EXPECT_EQ(e.prefix, c.prefix);
    EXPECT_EQ(e.name, c.name);
  }
  DxccEntity none;
  for (int n : {0, 2, 999, -1}) EXPECT_FALSE(dxccEntity(n, none)) << n;
}

}  // namespace
}  // namespace orba
