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
      // A length that wraps the position around once looped for ever.
      {"<CALL:4>W1AW<EOR><CALL:18446744073709551589>K1<EOR>", 1,
       "record 2, field CALL: its length 18446744073709551589 runs past the end of the log"},
  };
  for (auto c : cases) {
    const AdifLog log = readAdif(c.text);
    EXPECT_EQ(log.records.size(), c.records) << c.text;
    ASSERT_EQ(log.problems.size(), 1u) << c.text;
    EXPECT_EQ(log.problems[0], c.problem);
  }
  EXPECT_TRUE(readAdif("").records.empty());
}

// ADX, told by its content: fields by element name in any case, an
// application's and a user's fields named as in ADIF, values without the
// blanks around them, and no entity of the log's own expanded.
TEST(AdifLog, ReadsAdxByItsContent) {
  const AdifLog log = readAdif(
      "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!DOCTYPE ADX [<!ENTITY big \"BIGBIGBIG\">]>\n"
      "<ADX><HEADER><PROGRAMID>X</PROGRAMID></HEADER>\n<RECORDS>\n"
      "  <RECORD>\n    <call> G3ABC </call><BAND>20m</BAND><COMMENT>a &lt;b&gt; &big;</COMMENT>\n"
      "    <APP PROGRAMID=\"Mon\" FIELDNAME=\"Sent\" TYPE=\"S\">599</APP><USERDEF FIELDNAME=\"EPC\">7</USERDEF>\n"
      "  </RECORD>\n  <RECORD><BAND>40m</BAND></RECORD>\n  <RECORD><CALL><![CDATA[JA1ABC]]></CALL></RECORD>\n"
      "</RECORDS></ADX>\n");
  ASSERT_EQ(log.records.size(), 2u);
  const auto& f = log.records[0].fields;
  EXPECT_EQ(f.at("CALL"), "G3ABC");
  EXPECT_EQ(f.at("BAND"), "20m");
  EXPECT_EQ(f.at("COMMENT"), "a <b>");
  EXPECT_EQ(f.at("APP_MON_SENT"), "599");
  EXPECT_EQ(f.at("EPC"), "7");
  EXPECT_EQ(log.records[1].number, 3);
  EXPECT_EQ(log.records[1].fields.at("CALL"), "JA1ABC");
  EXPECT_EQ(log.problems, std::vector<std::string>{"record 2: it has no CALL; left out"});
  // Text with no record is no log; nothing of it is taken for one.
  // A field named ADX is ADIF still.
  EXPECT_EQ(readAdif("<ADX:2>ab<CALL:4>W1AW<EOR>").records.size(), 1u);
  // The XML library says nothing on stderr itself: the damage is one problem.
  testing::internal::CaptureStderr();
  const AdifLog bad = readAdif(std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ADX>\xff\xfe\0\0</ADX>", 54));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(bad.problems.size(), 1u);
  for (const char* text :
       {"Worked G3ABC on 20m <today>", "<?xml version=\"1.0\"?><LOG><RECORD><CALL>G3ABC</CALL></RECORD></LOG>"})
    EXPECT_TRUE(readAdif(text).records.empty()) << text;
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
