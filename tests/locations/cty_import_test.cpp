// The cty.dat importer: which entities become records, under which prefix and name.
#include "locations/cty_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "locations/qth_list.h"
#include "support/folders.h"
#include "tests/locations/file_size_limit.h"

namespace orba {
namespace {

// A few entities in the layout of the real file, including the kinds that are
// renamed or left out.
constexpr const char* kCty =
    "Sov Mil Order of Malta:   15:  28:  EU:   41.90:   -12.43:    -1.0:  1A:\n"
    "    1A;\n"
    "Conway Reef:              32:  56:  OC:  -22.00:  -175.00:   -12.0:  3D2/c:\n"
    "    =3D20CR,=3D2C,=3D2CI,=3D2CR,=3D2CY;\n"
    "Vienna Intl Ctr:          15:  28:  EU:   48.20:   -16.30:    -1.0:  *4U1V:\n"
    "    =4U0R,=4U100QO;\n"
    "South Sandwich Islands:   13:  73:  SA:  -58.43:    26.33:     2.0:  VP8/s:\n"
    "    =VP8THU,=VQ9/VP8THU;\n"
    "Some Far Away Island:     13:  73:  SA:  -58.43:    26.33:     2.0:  AB12/x:\n"
    "    =AB12X;\n"
    "England:                  14:  27:  EU:   52.77:     1.47:     0.0:  G:\n"
    "    2E,G,M,=2O0YLX/LH,\n"
    "    =G0KBQ/LH;\n"
    "Duplicate England:        14:  27:  EU:   10.00:    10.00:     0.0:  G:\n"
    "    G;\n"
    "United States of America: 05:  08:  NA:   37.53:    91.67:     5.0:  K:\n"
    "    AA,K,W;\n";

// The sample holds eight entities: five become records, in the order of the text, and three go to
// skipped. A slash in a prefix is dropped and what follows is put in capitals, so 3D2/c becomes
// 3D2C and VP8/s becomes VP8S. AB12/x would need five characters where a record has four, so it is
// skipped. Degrees keep the sign they have in the text, with west positive.
TEST(CtyImport, TakesEntitiesUnderTheirPrefixAndReportsTheRest) {
  CtyImport cty;
  std::string error;
  ASSERT_TRUE(parseCtyDat(kCty, cty, error)) << error;
  struct Want {
    const char* prefix;
    float lat, lon;
    const char* name;
  };
  const Want want[] = {
      {"1A", 41.90f, -12.43f, "Sov Mil Order of Malta"},   {"3D2C", -22.00f, -175.00f, "Conway Reef"},
      {"VP8S", -58.43f, 26.33f, "South Sandwich Islands"}, {"G", 52.77f, 1.47f, "England"},
      {"K", 37.53f, 91.67f, "United States of America"},
  };
  // Stops the test on a wrong count, since the loop below indexes records by the positions in
  // want.
  ASSERT_EQ(cty.records.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    const auto& r = cty.records[i];
    EXPECT_EQ(r.prefix, want[i].prefix);
    EXPECT_FLOAT_EQ(r.lat, want[i].lat) << r.prefix;
    EXPECT_FLOAT_EQ(r.lon, want[i].lon) << r.prefix;
    EXPECT_EQ(r.name, want[i].name);
  }
  // WAE-only entity, a prefix too long after the '/', and a second G.
  EXPECT_EQ(cty.skipped,
            (std::vector<std::string>{"*4U1V Vienna Intl Ctr", "AB12/x Some Far Away Island", "G Duplicate England"}));
}

// A failed parse returns false and puts the line on which the entity starts into the error, not
// the line where the fault was noticed.
TEST(CtyImport, DamagedFileNamesTheLineOfTheEntity) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"Malta: 15: 28: EU: 41.90: -12.43: -1.0: 1A:\n 1A;\nTruncated: 15: 28: EU: 1: 2: 0: XX:\n XX,",
       "line 3: entity not ended by ';'"},
      {"Malta: 15: 28: EU: 41.90: -12.43: -1.0:\n 1A;", "line 1: expected eight fields ended by ':'"},
      {"\n\nMalta: 15: 28: EU: 91: -12.43: -1.0: 1A:\n 1A;", "line 3: latitude must be -90 to 90: 91"},
      {"Malta: 15: 28: EU: 41.9: east: -1.0: 1A:\n 1A;", "line 1: longitude must be -180 to 180: east"},
      // Degrees are read by the one number reader: no hexadecimal, no "inf".
      {"Malta: 15: 28: EU: 0x29: -12.43: -1.0: 1A:\n 1A;", "line 1: latitude must be -90 to 90: 0x29"},
      {"Malta: 15: 28: EU: 41.9: +-12.43: -1.0: 1A:\n 1A;", "line 1: longitude must be -180 to 180: +-12.43"},
  };
  for (auto c : cases) {
    // A new result and error for each case, so that a message left by the case before cannot
    // satisfy the comparison.
    CtyImport cty;
    std::string error;
    EXPECT_FALSE(parseCtyDat(c.text, cty, error)) << c.text;
    EXPECT_EQ(error, c.error);
  }
}

TEST(CtyImport, FitsNamesToTwentyFourCharactersWithSingleBlanks) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Long names are first shortened by abbreviations: the Congo name falls from 32 characters to 22
  // and then fits. South Georgia is still too long after that, and a plain cut at 24 would end in
  // "Sand", so it goes back to the last whole word. A single word of 29 letters has no blank to go
  // back to and is cut at 24. The accented letter is two bytes in UTF-8, and each becomes a
  // question mark.
  const Case cases[] = {
      {"  Isle   of\tMan ", "Isle of Man"},
      {"United States of America", "United States of America"},  // exactly 24 stays
      {"Democratic Republic of the Congo", "Dem. Rep. of the Congo"},
      {"South Georgia and the South Sandwich Islands", "S. Georgia & the S."},
      {"Abcdefghijklmnopqrstuvwxyzabc Island", "Abcdefghijklmnopqrstuvwx"},
      {"Caf\xc3\xa9 Island", "Caf?? Island"},
  };
  for (auto c : cases) {
    std::string fitted = fitName(c.in);
    EXPECT_EQ(fitted, c.out) << c.in;
    EXPECT_LE(fitted.size(), 24u);
  }
}

// The caller does not say which format it passes; importLocations has to tell from the text
// itself.
TEST(CtyImport, ImportLocationsTellsTheTwoFormatsApart) {
  std::vector<QthRecord> records;
  std::string error;
  ASSERT_TRUE(importLocations(kCty, records, error)) << error;
  // Five of the eight entities: those that parseCtyDat skips do not make the import fail.
  EXPECT_EQ(records.size(), 5u);

  // Emptied so that the count below can come from the next call alone.
  records.clear();
  // The comment line and the empty line give no record, so two remain of four lines.
  ASSERT_TRUE(importLocations("# list\n\nG|51.5|0.1|England\nW1|42.4|71.1|Massachusetts\n", records, error)) << error;
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].prefix, "W1");

  records.clear();
  EXPECT_FALSE(importLocations("G|51.5|0.1|England\nW-1|42.4|71.1|Massachusetts\n", records, error));
  EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
}

TEST(CtyImport, AnImportFailingPartWayKeepsTheOldFile) {
  namespace fs = std::filesystem;
  const fs::path dir = testing::uniqueFolder("import");
  const std::string path = (dir / "ORBA.QTH").string();
  // As long as three records of 36 bytes, but of a filler that no import would produce, so a
  // changed file shows at once.
  const std::string old(36 * 3, 'o');
  std::ofstream(path, std::ios::binary) << old;
  // A hundred records need 3600 bytes, far past the limit of 200 below, so the write is sure to
  // fail after some bytes were taken.
  std::vector<QthRecord> records(100, QthRecord{"G", 51.5f, 0.1f, "England"});

  // Writes past 200 bytes fail, as on a full disk.
  std::string error;
  bool written = true;
  {
    // The block ends the limit before the checks. The destructor also runs when ASSERT_TRUE leaves
    // the test early, so later writes of this process are not held to 200 bytes.
    FileSizeLimit limit(200);
    ASSERT_TRUE(limit.ok());
    written = writeQthFile(path, records, true, error);
  }

  EXPECT_FALSE(written);
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old);
  // A failed write must not leave its partial output beside the old file either.
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  EXPECT_FALSE(writeQthFile(path, records, false, error)) << "an existing file is kept without overwrite";
  EXPECT_NE(error.find("already exists"), std::string::npos) << error;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace orba
