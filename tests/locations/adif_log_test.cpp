// The ADIF reader: fields by their lengths, the header, any case, and damaged
// records named and left out while the rest is read.
#include "locations/adif_log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string_view>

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

// A real export puts a line end inside the declared length ("<BAND:4>20m"
// and LF): BAND and FREQ did not read while CALL did. Blanks and control
// characters around every value are not part of it, in ADIF and ADX.
TEST(AdifLog, ValuesLeaveOutTheBlanksAndControlCharactersAroundThem) {
  const char text[] =
      "<CALL:7>G3ABC\r\n<BAND:4>20m\n<FREQ:8>\t14.074 <COMMENT:6> a b\x01 <EOR>\n"
      "<CALL:6>\x1bK1ABC<BAND:5>\x7f"
      "40m\0<EOR>\n";
  const AdifLog log = readAdif(std::string(text, sizeof text - 1));
  ASSERT_EQ(log.records.size(), 2u);
  EXPECT_TRUE(log.problems.empty());
  const auto& f = log.records[0].fields;
  EXPECT_EQ(f.at("CALL"), "G3ABC");
  EXPECT_EQ(f.at("BAND"), "20m");
  EXPECT_EQ(f.at("FREQ"), "14.074");
  EXPECT_EQ(f.at("COMMENT"), "a b");
  EXPECT_EQ(log.records[1].fields.at("CALL"), "K1ABC");
  EXPECT_EQ(log.records[1].fields.at("BAND"), "40m");
  const AdifLog adx = readAdif(
      "<?xml version=\"1.0\"?><ADX><RECORDS><RECORD><CALL>G3ABC&#9;</CALL><BAND>20m&#13;&#10;</BAND></RECORD>"
      "</RECORDS></ADX>");
  ASSERT_EQ(adx.records.size(), 1u);
  EXPECT_EQ(adx.records[0].fields.at("BAND"), "20m");
  EXPECT_EQ(adx.records[0].fields.at("CALL"), "G3ABC");
}

// Every LoTW report ends with <APP_LoTW_EOF>, others with <EOF>: a field
// without a length after the last record ends the log quietly; one with
// records after it is damage still.
TEST(AdifLog, AFieldWithoutALengthAfterTheLastRecordEndsTheLog) {
  const std::string lotw =
      "ARRL Logbook of the World Status Report\nGenerated at 2024-06-16 10:00:00\n"
      "<PROGRAMID:4>LoTW\n<APP_LoTW_LASTQSL:19>2024-06-15 12:00:00\n<eoh>\n\n"
      "<APP_LoTW_OWNCALL:5>DL1AB\n<CALL:6>KG4NXT\n<BAND:3>20M\n<DXCC:3>291\n<QSL_RCVD:1>Y\n<eor>\n\n"
      "<APP_LoTW_OWNCALL:5>DL1AB\n<CALL:5>G3ABC\n<BAND:3>40M\n<eor>\n\n<APP_LoTW_EOF>\n";
  for (const std::string& text :
       {lotw, std::string("<CALL:4>W1AW<EOR>\n<EOF>"), std::string("<CALL:4>W1AW<eor><EOF>\r\n")}) {
    const AdifLog log = readAdif(text);
    EXPECT_TRUE(log.problems.empty()) << log.problems.front();
    EXPECT_FALSE(log.records.empty());
  }
  EXPECT_EQ(readAdif(lotw).records.size(), 2u);
  const AdifLog more = readAdif("<CALL:4>W1AW<EOR><EOF><CALL:2>K1<EOR><CALL:2>K2<EOR>");
  EXPECT_EQ(more.problems, std::vector<std::string>{"record 2, field EOF: it has no length"});
  EXPECT_EQ(more.records.size(), 2u);
}

// The log read a block at a time reads as the whole of it does, wherever
// the blocks end: inside a tag, a value, a header, a <EOR> being looked for.
TEST(AdifLog, ReadAsAStreamInBlocksOfAnySize) {
  const std::string logs[] = {
      "Exported <ADIF_VER:5>3.1.4 <EOH>\n<call:5>G3ABC<band:3>20m <QSO_DATE:8:D>20240615 <eor>\n"
      "<CALL:x>VK2X <BAND:3>40m <EOR><CALL:6>JA1ABC <COMMENT:12>a <b> c, <ok> <FREQ:5>7.074<EOR>\n"
      "<CALL:4>W1AW<BAND>20m<EOR><CALL:40>K1",
      "<?xml version=\"1.0\"?>\n<ADX><HEADER><PROGRAMID>X</PROGRAMID></HEADER><RECORDS>\n"
      "<RECORD><CALL>G3ABC</CALL><APP PROGRAMID=\"M\" FIELDNAME=\"S\">5</APP></RECORD>\n"
      "<RECORD><CALL><![CDATA[JA1ABC]]></CALL><BAND>20m</BAND></RECORD></RECORDS></ADX>\n",
  };
  for (const std::string& text : logs) {
    const AdifLog whole = readAdif(text);
    for (std::size_t block : {std::size_t(1), std::size_t(3), std::size_t(17)}) {
      AdifLog parts;
      LogReader reader(
          {}, [&](AdifRecord&& r) { parts.records.push_back(r); },
          [&](const std::string& p) { parts.problems.push_back(p); });
      for (std::size_t at = 0; at < text.size(); at += block) reader.feed(std::string_view(text).substr(at, block));
      reader.finish();
      ASSERT_EQ(parts.records.size(), whole.records.size()) << block;
      for (std::size_t i = 0; i < whole.records.size(); ++i) {
        EXPECT_EQ(parts.records[i].fields, whole.records[i].fields) << block;
        EXPECT_EQ(parts.records[i].number, whole.records[i].number) << block;
      }
      EXPECT_EQ(parts.problems, whole.problems) << block;
    }
  }
  // Only the fields asked for are kept; a record without a call is told still.
  std::vector<AdifRecord> kept;
  std::vector<std::string> told;
  LogReader reader(
      {"CALL"}, [&](AdifRecord&& r) { kept.push_back(r); }, [&](const std::string& p) { told.push_back(p); });
  reader.feed("<CALL:5>G3ABC<COMMENT:5>hello<EOR><BAND:3>20m<EOR>");
  reader.finish();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].fields, (std::map<std::string, std::string>{{"CALL", "G3ABC"}}));
  EXPECT_EQ(told, std::vector<std::string>{"record 2: it has no CALL; left out"});
}

// An element of 300,000 attributes took libxml2 over a minute to read: an
// element with more than a few dozen is damage, found before the parser
// spends its time on it.
TEST(AdifLog, AnAdxElementWithTooManyAttributesIsDamage) {
  std::string adx = "<?xml version=\"1.0\"?>\n<ADX><RECORDS>\n<RECORD><CALL>G3ABC</CALL></RECORD>\n<RECORD><APP";
  for (int i = 0; i < 300000; ++i) adx += " a" + std::to_string(i) + "=\"1\"";
  adx += ">x</APP><CALL>K1ABC</CALL></RECORD></RECORDS></ADX>\n";
  const auto started = std::chrono::steady_clock::now();
  const AdifLog log = readAdif(adx);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.problems, std::vector<std::string>{"the ADX log is damaged at line 4 (an element with more than 64 "
                                                   "attributes); the records before it are read"});
  // A few are read as ever, in either quote.
  const AdifLog few = readAdif(
      "<?xml version='1.0'?><ADX><RECORDS><RECORD><CALL>G3ABC</CALL><APP PROGRAMID='M' FIELDNAME=\"S\" TYPE='N' "
      "X='>'>5</APP></RECORD></RECORDS></ADX>");
  ASSERT_EQ(few.records.size(), 1u);
  EXPECT_EQ(few.records[0].fields.at("APP_M_S"), "5");
}

// UTF-16, as some programs save XML: an ADX log is read (libxml2 knows its
// byte order by the mark or the first "<"); other UTF-16 text is refused in
// one line, never read as ADIF byte by byte.
TEST(AdifLog, Utf16AdxIsReadAndOtherUtf16TextRefused) {
  auto utf16 = [](const std::string& ascii, bool bigEndian, bool mark) {
    std::string out = mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (char c : ascii) out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return out;
  };
  const std::string adx =
      "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<ADX><RECORDS><RECORD><CALL>G3ABC</CALL><BAND>20m</BAND>"
      "</RECORD></RECORDS></ADX>\n";
  for (const auto& [big, mark] : {std::pair{false, true}, std::pair{true, true}, std::pair{false, false}}) {
    const AdifLog log = readAdif(utf16(adx, big, mark));
    EXPECT_TRUE(log.problems.empty()) << big << mark << (log.problems.empty() ? "" : log.problems[0]);
    ASSERT_EQ(log.records.size(), 1u) << big << mark;
    EXPECT_EQ(log.records[0].fields.at("CALL"), "G3ABC");
    EXPECT_TRUE(log.refused.empty());
  }
  const AdifLog adif = readAdif(utf16("<CALL:5>G3ABC<BAND:3>20m<EOR>\n", false, true));
  EXPECT_TRUE(adif.records.empty());
  EXPECT_TRUE(adif.problems.empty());
  EXPECT_EQ(adif.refused, "it is UTF-16 text, which an ADIF log never is (save it as UTF-8)");
}

// A log's bytes quoted in a problem never drive the terminal.
TEST(AdifLog, ProblemsQuoteTheLogsBytesEscaped) {
  const AdifLog log =
      readAdif("<CALL:4>W1AW<EOR><\x1b]2;HACKED\x07\x1b[41mEVIL\x1b[0m><CALL:2>K1<EOR><CALL:\x1b[2J>K2<EOR>");
  ASSERT_EQ(log.problems.size(), 2u);
  EXPECT_EQ(log.problems[0], "record 2, field \\x1b]2;HACKED\\x07\\x1b[41MEVIL\\x1b[0M: it has no length");
  EXPECT_EQ(log.problems[1], "record 3, field CALL: its length \"\\x1b[2J\" is not a number");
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
