// The location file ORBA.QTH: a plain array of 36-byte records (prefix, two
// little-endian IEEE singles, name). Every operation opens the file, works on
// it and closes it again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/file_errors.h"
#include "files/file_io.h"
#include "settings/site.h"

namespace orba {

inline constexpr const char* kQthFileName = "ORBA.QTH";
inline constexpr int kQthRecordSize = 36;
// The most records a location file holds, the end marker included: the
// delivered list holds some 450; a larger file is refused as no location
// file, and no writer makes one.
inline constexpr int kQthMaxRecords = 10000;
inline constexpr std::size_t kQthFileLimit = std::size_t(kQthMaxRecords) * kQthRecordSize;

// The whole location file: a regular file of at most kQthFileLimit bytes
// and of whole records (else kQthNotWholeRecords), as every reader of the
// whole file takes it. *message, when given, receives the failure's line
// ("PATH: reason", or qthDamageText for a file not of whole records).
struct QthResult;
QthResult qthReadBytes(const std::string& path, std::string& bytes, std::string* message = nullptr);

// One record as stored: prefix padded to 4 and name padded to 24 characters.
struct QthRecord {
  std::string prefix;  // 4 characters, blank padded
  float lat = 0;       // degrees, north positive
  float lon = 0;       // degrees, west positive
  std::string name;    // 24 characters, blank padded
};

// The prefix that stands for typed coordinates: its record gives a site its
// name only.
inline constexpr const char* kCoordinatesPrefix = "Q";

// Where a record puts a site found by prefix: its point (none for the
// coordinates prefix), its name as the menu shows it and the tag " (PREFIX)".
Location recordLocation(const QthRecord& r, const std::string& prefix);

// A record's point as the path formulas need it: finite, |latitude| at most
// 90, |longitude| at most 180. A damaged file can hold anything else.
bool placeOnEarth(const QthRecord& r);

// What is wrong with record number n, as every program names a record it
// skips: "record 3 (W1): its latitude is not a number from -90 to 90".
// Empty for a sound record and for those that carry no point (the
// coordinates record, deleted records, the end marker).
std::string recordDamage(const QthRecord& r, int n);

// The line every program says of a damaged location file: "PATH is
// damaged: REASON", the reason a recordDamage or a QthResult's systemText.
std::string qthDamageText(const std::string& path, const std::string& reason);

// The warnings of the records of all that a list leaves out, as every
// program gives them: one line for each of the first ten, then one for the
// rest.
std::vector<std::string> skippedRecordLines(const std::string& path, const std::vector<QthRecord>& all);

// Failures of the location file's own, beside the system's errno values and
// those of files/file_io.h.
inline constexpr int kQthFull = 100101;             // a change would take it past kQthMaxRecords
inline constexpr int kQthNotWholeRecords = 100102;  // its length is not a whole number of records

// The error code the callers test: 0 none, else one of files/file_errors.h
// (kFileNotFound, kDiskFull, kInputPastEnd, kPermissionDenied).
struct QthResult {
  int error = 0;
  int systemError = 0;  // errno of the call that failed, or one of the codes above; 0 when none reported one
  explicit operator bool() const { return error == 0; }
  // The system's text for the failure ("Operation not permitted"), or empty.
  std::string systemText() const;
};

// Encodes and decodes one record (36 bytes).
void encodeRecord(const QthRecord& r, unsigned char out[kQthRecordSize]);
QthRecord decodeRecord(const unsigned char in[kQthRecordSize]);

// Comparison forms: the prefix up to its first blank; the name cut before its
// first pair of blanks.
std::string prefixKey(const std::string& storedPrefix);
std::string nameKey(const std::string& storedName);

// A U.S. state record: "ST" and the state's two-letter code ("STCA"), by its
// comparison form. (ST alone is Sudan.)
bool isStatePrefix(const std::string& prefix);

// The whole file's records, read by qthReadBytes; a file without one is
// missing (kFileNotFound). *message as qthReadBytes gives it.
QthResult qthReadAll(const std::string& path, std::vector<QthRecord>& all, std::string* message = nullptr);

// Writes records as the whole file, by writeFile. More records than a file
// holds are refused (kQthFull) and nothing is written.
FileStatus qthWriteAll(const std::string& path, const std::vector<QthRecord>& all, const WriteOptions& options = {});

// Reads record n (1..count).
QthResult qthRead(const std::string& path, int n, QthRecord& out);

// Writes record n (1..count+1); count+1 extends the file by one record.
QthResult qthWrite(const std::string& path, int n, const QthRecord& r);

// The two record kinds that mark free places: a deleted record, free for
// reuse, and the end marker, the last record of the file.
inline constexpr const char* kDeletedPrefix = "????";
inline constexpr const char* kEndPrefix = "....";
QthRecord deletedRecord();  // "????", 0, 0, blank name
QthRecord endMarker();      // "....", 0, 0, blank name

// Result of a sequential search: the record read last and its number, and
// whether its prefix matched. A search that matched nothing ends on the last
// record of the file (normally the end marker).
struct QthSearch {
  int number = 0;  // record read last; 0 when the file held no whole record
  bool matched = false;
  QthRecord record;
  QthResult result;
};
QthSearch qthSearch(const std::string& path, const std::string& prefix);

// The search for a place: as qthSearch, but the prefixes of the two special
// records ("????", "....") name no place and never match.
QthSearch qthLocate(const std::string& path, const std::string& prefix);

// Sequential search for a prefix (comparison form, exact). Returns the number
// of the first matching record, or 0 when the search ended on the end marker
// (or on the last record); *last, when given, receives the last record read.
int qthFind(const std::string& path, const std::string& prefix, QthResult* result = nullptr, QthRecord* last = nullptr);

// The place a new entry goes to among the records of a file: the first
// deleted record, or else the end marker at the end, behind which a new end
// marker is added. Records whose last is not an end marker keep that record:
// the entry goes behind it, and end markers are added after it. Returns the
// index of the place.
std::size_t makeNewPlace(std::vector<QthRecord>& all);

// The record a new entry goes to, as makeNewPlace says, with the end markers
// it adds written at once. Returns the record number (0 on failure); *place,
// when given, receives the record now stored there.
int qthNewPlace(const std::string& path, QthResult* result = nullptr, QthRecord* place = nullptr);

// Adds a record where makeNewPlace says, in one write of the whole file;
// *number, when given, receives its number.
QthResult qthAdd(const std::string& path, const QthRecord& r, int* number = nullptr);

// Why a change of a record read earlier was not written: the record is no
// longer in the file as it was read.
enum class QthStale {
  None,
  Changed,  // a record of its prefix is there, with other contents
  Gone,     // no record of its prefix is there
};

struct QthReplaced {
  QthResult result;
  int number = 0;  // the record written; 0 when none was
  QthStale stale = QthStale::None;
};

// Writes r in the place of the record read earlier as number n, under the
// lock, so that no other program's record is overwritten: at n when it still
// holds read, else where read is found again. A free place read (a deleted
// record or the end marker) that another program has taken meanwhile gives
// way to a new place, as makeNewPlace finds it.
QthReplaced qthReplace(const std::string& path, int n, const QthRecord& read, const QthRecord& r);

// Deletes record n by overwriting it with a deleted record; the file never shrinks.
QthResult qthDelete(const std::string& path, int n);

// Number of records in the file at path: round(length / 36). A missing file,
// or one shorter than one record, gives 0 with error 53. Never creates a file.
int qthCount(const std::string& path, QthResult* result = nullptr);

}  // namespace orba
