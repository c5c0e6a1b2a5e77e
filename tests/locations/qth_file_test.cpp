// Location file records: byte layout, comparison forms, adding and deleting.
#include "locations/qth_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "support/folders.h"
#include "tests/locations/file_size_limit.h"

namespace orba {
namespace {

namespace fs = std::filesystem;

// Writes the records straight through encodeRecord, without qthWrite or qthAdd, so those are
// tested against a file they did not make. No end marker is added: a test that wants one must list
// it. An empty list gives an empty file. The stream closes on return, so the bytes are in place
// when the caller opens the path.
std::string freshFile(const std::vector<QthRecord>& records) {
  const fs::path dir = testing::uniqueFolder("qth");
  std::string path = (dir / "ORBA.QTH").string();
  std::ofstream out(path, std::ios::binary);
  for (const auto& r : records) {
    unsigned char buf[kQthRecordSize];
    encodeRecord(r, buf);
    out.write(reinterpret_cast<const char*>(buf), sizeof buf);
  }
  return path;
}

// Builds a record in its stored form, prefix filled to 4 places and name to 24, as decodeRecord
// returns it: "G" becomes "G" and three blanks. Longer text would be cut to the same widths.
QthRecord rec(const char* prefix, float lat, float lon, const char* name) {
  QthRecord r{prefix, lat, lon, name};
  r.prefix.resize(4, ' ');
  r.name.resize(24, ' ');
  return r;
}

// Records are numbered from 1, so the loop includes n. A count of 0, as for a missing file, gives
// an empty list.
std::vector<QthRecord> readAll(const std::string& path) {
  std::vector<QthRecord> out;
  int n = qthCount(path);
  for (int i = 1; i <= n; ++i) {
    QthRecord r;
    EXPECT_TRUE(qthRead(path, i, r)) << i;
    out.push_back(r);
  }
  return out;
}

// The prefixes in file order without their padding, which lets a test state the whole layout of a
// file in one line.
std::vector<std::string> prefixes(const std::string& path) {
  std::vector<std::string> out;
  for (const auto& r : readAll(path)) out.push_back(prefixKey(r.prefix));
  return out;
}

// The 36 bytes are 4 of prefix, 4 of latitude, 4 of longitude and 24 of name. 51.5 is the single
// 0x424E0000 and -0.25 is 0xBE800000, each stored lowest byte first. Existing files depend on this
// layout, so encoding and decoding must change together or not at all.
TEST(QthRecord, KnownRecordBytesAreLittleEndianSinglesAndBlankPadding) {
  QthRecord r{"G", 51.5f, -0.25f, "England"};
  unsigned char buf[kQthRecordSize];
  encodeRecord(r, buf);
  const unsigned char expected[kQthRecordSize] = {'G',  ' ',  ' ',  ' ',   //
                                                  0x00, 0x00, 0x4E, 0x42,  // 51.5
                                                  0x00, 0x00, 0x80, 0xBE,  // -0.25
                                                  'E',  'n',  'g',  'l',  'a', 'n', 'd', ' ', ' ', ' ', ' ', ' ',
                                                  ' ',  ' ',  ' ',  ' ',  ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  EXPECT_EQ(std::vector<unsigned char>(buf, buf + 36), std::vector<unsigned char>(expected, expected + 36));
  // Decoding keeps the padding; code that compares must go through prefixKey or nameKey.
  QthRecord back = decodeRecord(buf);
  EXPECT_EQ(back.prefix, "G   ");
  EXPECT_EQ(back.lat, 51.5f);
  EXPECT_EQ(back.lon, -0.25f);
  EXPECT_EQ(back.name, "England" + std::string(17, ' '));
}

// A prefix loses its trailing blanks. A name ends at the first pair of blanks, so the single
// blanks in New South Wales stay while "A  B" comes down to "A". A name that fills its 24 places
// has no such pair and is kept whole.
TEST(QthRecord, ComparisonForms) {
  EXPECT_EQ(prefixKey("G   "), "G");
  EXPECT_EQ(prefixKey("VK2 "), "VK2");
  EXPECT_EQ(prefixKey("STNY"), "STNY");
  EXPECT_EQ(nameKey("New South Wales         "), "New South Wales");
  EXPECT_EQ(nameKey("A  B                    "), "A");
  EXPECT_EQ(nameKey(std::string(24, 'x')), std::string(24, 'x'));
}

TEST(QthFile, WriteThenReadRoundTripsEveryField) {
  auto path = freshFile({rec("W1", 42.4f, 71.1f, "Massachusetts"), endMarker()});
  // The record is passed without padding, yet reads back padded below.
  ASSERT_TRUE(qthWrite(path, 1, QthRecord{"VK2", -33.9f, -151.2f, "New South Wales"}));
  QthRecord r;
  ASSERT_TRUE(qthRead(path, 1, r));
  EXPECT_EQ(r.prefix, "VK2 ");
  // Exact comparison is right although -33.9 has no exact binary form: the same four bytes come
  // back.
  EXPECT_EQ(r.lat, -33.9f);
  EXPECT_EQ(r.lon, -151.2f);
  EXPECT_EQ(r.name, "New South Wales         ");
  // The file has two records, so number 3 lies past its end and gives 62.
  EXPECT_EQ(qthRead(path, 3, r).error, 62);
  EXPECT_EQ(qthWrite(path, 4, r).error, 62);  // only count + 1 may extend the file
  // Still two records of 36 bytes: the refused write did not leave a gap or lengthen the file.
  EXPECT_EQ(fs::file_size(path), 72u);
}

// The whole key must agree, so "VK" does not match VK2. An unmatched search still reports the
// number and content of the record it ended on, here the end marker at 3, and matched alone tells
// the two outcomes apart.
TEST(QthFile, SearchMatchesTheComparisonFormAndEndsOnTheEndMarker) {
  auto path = freshFile({rec("G", 51.5f, 0.1f, "England"), rec("VK2", -33.9f, -151.2f, "NSW"), endMarker()});
  QthSearch s = qthSearch(path, "VK2");
  EXPECT_TRUE(s.matched);
  EXPECT_EQ(s.number, 2);
  EXPECT_EQ(qthFind(path, "G"), 1);
  s = qthSearch(path, "VK");
  EXPECT_FALSE(s.matched);
  EXPECT_EQ(s.number, 3);
  EXPECT_EQ(s.record.prefix, "....");
  QthRecord last;
  // qthFind gives 0 for no match, which cannot be mistaken for a record because numbers start at
  // 1.
  EXPECT_EQ(qthFind(path, "g", nullptr, &last), 0);  // prefixes are compared exactly
  EXPECT_EQ(last.prefix, "....");
}

// The end marker and a deleted record were taken as places by their prefixes.
TEST(QthFile, SpecialRecordsAreNoPlaceForALocationSearch) {
  auto path = freshFile({rec("G", 51.5f, 0.1f, "England"), deletedRecord(), endMarker()});
  for (const char* special : {"....", "????"}) {
    EXPECT_TRUE(qthSearch(path, special).matched) << special;  // the editor's searches still find them
    // qthLocate refuses the special prefixes without calling it an error: matched is false while
    // result is still good.
    QthSearch s = qthLocate(path, special);
    EXPECT_FALSE(s.matched) << special;
    EXPECT_TRUE(s.result) << special;
  }
  EXPECT_EQ(qthLocate(path, "....").number, 3);  // ended on the end marker
  EXPECT_TRUE(qthLocate(path, "G").matched);
}

// A failure carries the error of the call that failed, for its text.
TEST(QthFile, AFailureKeepsTheSystemsReason) {
  auto path = freshFile({rec("G", 51.5f, 0.1f, "England"), endMarker()});
  fs::remove(path);
  // A folder at the path makes the open itself fail, whatever rights the test runs with.
  fs::create_directory(path);  // opened for writing, a folder fails with its own reason
  QthResult r = qthWrite(path, 1, rec("F", 48.9f, -2.3f, "France"));
  EXPECT_FALSE(r);
  EXPECT_EQ(r.systemText(), "Is a directory");
  // The folder is empty, so remove takes it away and the next call meets a missing path and so a
  // different reason.
  fs::remove(path);
  QthRecord out;
  r = qthRead(path, 1, out);
  EXPECT_EQ(r.error, 53);
  EXPECT_EQ(r.systemText(), "No such file or directory");
  EXPECT_EQ(QthResult{62}.systemText(), "");  // a short read: no call failed
}

// The end marker counts as a record, so a file with nothing else is valid. The search ends on it
// at number 1 without an error.
TEST(QthFile, OneRecordFileIsAcceptedAndMatchesNothing) {
  auto path = freshFile({endMarker()});
  QthResult r;
  EXPECT_EQ(qthCount(path, &r), 1);
  EXPECT_TRUE(r);
  QthSearch s = qthSearch(path, "G");
  EXPECT_TRUE(s.result);
  EXPECT_FALSE(s.matched);
  EXPECT_EQ(s.number, 1);
}

TEST(QthFile, MissingOrShortFileCountsAsMissingAndIsLeftAlone) {
  // Made and then removed, to get a path in a new folder where nothing exists.
  auto path = freshFile({});
  fs::remove(path);
  QthResult r;
  EXPECT_EQ(qthCount(path, &r), 0);
  EXPECT_EQ(r.error, 53);
  EXPECT_EQ(qthSearch(path, "G").result.error, 53);
  // Counting and searching must not create the file they fail to find.
  EXPECT_FALSE(fs::exists(path));
  // Five bytes are less than one record, and counting reports that with the same 53 as a missing
  // file.
  std::ofstream(path) << "short";
  EXPECT_EQ(qthCount(path, &r), 0);
  EXPECT_EQ(r.error, 53);
  // Adding tells the short file apart by kQthNotWholeRecords, and the size below shows that
  // nothing was written to it.
  EXPECT_EQ(qthAdd(path, rec("G", 1, 2, "x")).systemError, kQthNotWholeRecords);
  EXPECT_EQ(fs::file_size(path), 5u);
}

// The new record takes place 2, where the end marker was, and a new marker follows at 3: 72 bytes
// become 108.
TEST(QthFile, AddWithoutDeletedRecordGrowsByOneRecordAndKeepsTheEndMarkerLast) {
  auto path = freshFile({rec("G", 51.5f, 0.1f, "England"), endMarker()});
  int n = 0;
  ASSERT_TRUE(qthAdd(path, rec("ZZ9", 10, 20, "Test Land"), &n));
  EXPECT_EQ(n, 2);
  EXPECT_EQ(fs::file_size(path), 108u);
  EXPECT_EQ(prefixes(path), (std::vector<std::string>{"G", "ZZ9", "...."}));
  EXPECT_EQ(readAll(path)[2].name, std::string(24, ' '));
}

// Of the two deleted records the first, number 2, is filled and the second stays. The end marker
// does not move, so the length remains 4 times 36, or 144.
TEST(QthFile, AddReusesTheFirstDeletedRecordAndKeepsTheLength) {
  auto path = freshFile({rec("G", 51.5f, 0.1f, "England"), deletedRecord(), deletedRecord(), endMarker()});
  int n = 0;
  ASSERT_TRUE(qthAdd(path, rec("ZZ9", 10, 20, "Test Land"), &n));
  EXPECT_EQ(n, 2);
  EXPECT_EQ(fs::file_size(path), 144u);
  EXPECT_EQ(prefixes(path), (std::vector<std::string>{"G", "ZZ9", "????", "...."}));
}

// The last record is replaced only when it is an end marker. Here it is England, so the new record
// goes after it and a marker is added behind.
TEST(QthFile, AddToAFileWithoutEndMarkerKeepsItsLastEntry) {
  auto path = freshFile({rec("G", 51.5f, 0.1f, "England")});
  ASSERT_TRUE(qthAdd(path, rec("ZZ9", 10, 20, "Test Land")));
  EXPECT_EQ(prefixes(path), (std::vector<std::string>{"G", "ZZ9", "...."}));
}

// The returned place 2 still holds the old marker, and a second one already stands at 3. The
// caller can then write its record over place 2 and the file still ends in a marker.
TEST(QthFile, NewPlaceOnTheEndMarkerWritesTheNextEndMarkerAtOnce) {
  auto path = freshFile({rec("G", 51.5f, 0.1f, "England"), endMarker()});
  QthRecord place;
  QthResult r;
  EXPECT_EQ(qthNewPlace(path, &r, &place), 2);
  EXPECT_TRUE(r);
  EXPECT_EQ(place.prefix, "....");
  EXPECT_EQ(prefixes(path), (std::vector<std::string>{"G", "....", "...."}));
}

// Deleting overwrites the record where it stands. Nothing moves up, so France keeps number 2 and
// numbers held elsewhere stay valid.
TEST(QthFile, DeleteLeavesADeletedRecordAndTheLength) {
  auto path = freshFile({rec("G", 51.5f, 0.1f, "England"), rec("F", 48.9f, -2.3f, "France"), endMarker()});
  ASSERT_TRUE(qthDelete(path, 1));
  auto all = readAll(path);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].prefix, "????");
  EXPECT_EQ(all[0].lat, 0.0f);
  EXPECT_EQ(all[0].lon, 0.0f);
  EXPECT_EQ(all[0].name, std::string(24, ' '));
  EXPECT_EQ(qthFind(path, "G"), 0);
  EXPECT_EQ(qthFind(path, "F"), 2);
}

TEST(QthFile, AWriteFailingPartWayLeavesWholeRecordsOnly) {
  auto path = freshFile({rec("G", 51.5f, 0.1f, "England"), endMarker()});
  // Writes past 90 bytes fail, as on a full disk: the next end marker at
  // bytes 72 to 107 is taken only in part.
  QthResult r;
  // Neither a place nor the 0 of a failure, so the 0 checked below must come from qthNewPlace.
  int n = -1;
  {
    FileSizeLimit limit(90);
    ASSERT_TRUE(limit.ok());
    n = qthNewPlace(path, &r);
  }

  EXPECT_EQ(n, 0);
  EXPECT_EQ(r.error, 61);
  // Of the next marker's 36 bytes, 18 fit below the limit, at 72 to 89. A size of 72 shows that
  // they do not stay, since a part record would make the file no longer a whole number of records.
  EXPECT_EQ(fs::file_size(path), 72u);
  EXPECT_EQ(prefixes(path), (std::vector<std::string>{"G", "...."}));
}

// A record without a point on the Earth is named by its number and, when
// its prefix is letters and digits, by it; the bytes of another are left
// out. Past ten, the rest are one line.
TEST(QthFile, RecordsWithoutAPointAreNamedTenAtMost) {
  // The third prefix holds an escape character, which must not reach the message. Q is accepted
  // without a usable latitude, as a search for it does not take the record's point, and the
  // deleted record is not reported either.
  const QthRecord kCases[] = {
      rec("W1", std::nanf(""), 1, "x"), rec("ZL", 10, -181, "x"), rec("\x1b]2", 100, 0, "x"),
      rec("Q", std::nanf(""), 0, "x"),  deletedRecord(),          rec("G", 51.5f, 0.1f, "x"),
  };
  const char* kNamed[] = {"record 1 (W1): its latitude is not a number from -90 to 90",
                          "record 2 (ZL): its longitude is not a number from -180 to 180",
                          "record 3: its latitude is not a number from -90 to 90",
                          "",
                          "",
                          ""};
  // An empty text means no damage. The index is raised by one because records are numbered from 1.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(recordDamage(kCases[i], i + 1), kNamed[i]) << i;
  // Twelve damaged records give ten lines of their own and one for the remaining two, so eleven.
  const std::vector<QthRecord> many(12, kCases[0]);
  const std::vector<std::string> lines = skippedRecordLines("F.QTH", many);
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[9], "F.QTH is damaged: record 10 (W1): its latitude is not a number from -90 to 90; skipped");
  EXPECT_EQ(lines[10], "F.QTH is damaged: 2 more records without a point on the Earth; skipped");
}

}  // namespace
}  // namespace orba
