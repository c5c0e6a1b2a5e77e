// Record encoding and access for the location file.
#include "locations/qth_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "files/file_io.h"
#include "settings/param_rules.h"

namespace orba {

namespace {
// Reads, searches and changes the location file, a run of fixed-size records numbered from 1.
// encodeRecord and decodeRecord turn a record into bytes and back. qthReadBytes takes in the whole
// file and refuses a length that is not whole records; the search and the changes build on it. A
// change holds a FileLock while it reads the file, alters it in memory and writes it whole.
// Deleting puts a marker in the record's place, so other numbers stand, and makeNewPlace reuses
// such places before the file grows.
void putFloat(float f, unsigned char* out) {
  auto u = std::bit_cast<std::uint32_t>(f);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(u >> (8 * i));
}

// Lowest byte first, whatever the machine's own order. Each byte is widened to 32 bits before the
// shift, as an int could not hold a high byte shifted by 24.
float getFloat(const unsigned char* in) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= std::uint32_t(in[i]) << (8 * i);
  return std::bit_cast<float>(u);
}

// Cuts longer text at width and pads shorter text with blanks, without a terminator: "G" in four
// bytes is "G" and three blanks.
void putText(const std::string& s, std::size_t width, unsigned char* out) {
  for (std::size_t i = 0; i < width; ++i) out[i] = i < s.size() ? static_cast<unsigned char>(s[i]) : ' ';
}
}  // namespace

// The prefix takes bytes 0 to 3, the latitude 4 to 7, the longitude 8 to 11 and the name 12 to 35.
// decodeRecord must keep the same offsets.
void encodeRecord(const QthRecord& r, unsigned char out[kQthRecordSize]) {
  putText(r.prefix, 4, out);
  putFloat(r.lat, out + 4);
  putFloat(r.lon, out + 8);
  putText(r.name, 24, out + 12);
}

// The padding stays on, so the prefix has 4 characters and the name 24; prefixKey and nameKey cut
// it off.
QthRecord decodeRecord(const unsigned char in[kQthRecordSize]) {
  QthRecord r;
  r.prefix.assign(reinterpret_cast<const char*>(in), 4);
  r.lat = getFloat(in + 4);
  r.lon = getFloat(in + 8);
  r.name.assign(reinterpret_cast<const char*>(in + 12), 24);
  return r;
}

namespace {
// The code for a failed open or stat, with the call's own error kept.
QthResult openFailure(int err) {
  const bool refused = err == EACCES || err == EPERM || err == EROFS;
  return QthResult{refused ? kPermissionDenied : kFileNotFound, err};
}
}  // namespace

namespace {
// The file's own two codes travel in the same int as system errors, so they are picked out before
// the rest goes to fileErrorText.
std::string qthErrorText(int code) {
  if (code == kQthNotWholeRecords)
    return "its length is not a multiple of " + std::to_string(kQthRecordSize) + " bytes";
  if (code == kQthFull)
    return "full: a location file holds at most " + std::to_string(kQthMaxRecords) +
           " records, the end marker included";
  return fileErrorText(code);
}
}  // namespace

std::string QthResult::systemText() const { return systemError != 0 ? qthErrorText(systemError) : ""; }

namespace {
// The code for a file that cannot be read: missing or refused as an open is,
// anything else (a device, a folder, a file too large) as a bad path.
QthResult readFailure(int err) {
  if (err == kNotRegularFile || err == kFileTooLarge || err == EISDIR) return QthResult{kPathAccessError, err};
  return openFailure(err);
}
}  // namespace

QthResult qthReadBytes(const std::string& path, std::string& bytes, std::string* message) {
  const FileStatus read = readFile(path, kQthFileLimit, bytes);
  QthResult r;
  // There are two ways to fail: the file could not be read, or it was read but ends inside a
  // record. In the second case bytes still holds what was read.
  if (!read)
    r = readFailure(read.systemError);
  else if (bytes.size() % kQthRecordSize != 0)
    r = QthResult{kPathAccessError, kQthNotWholeRecords};
  if (message && !r) *message = read ? qthDamageText(path, qthErrorText(kQthNotWholeRecords)) : read.message;
  return r;
}

// A prefix of four characters has no blank; find then gives npos and substr keeps it whole.
std::string prefixKey(const std::string& storedPrefix) { return storedPrefix.substr(0, storedPrefix.find(' ')); }

bool isStatePrefix(const std::string& prefix) { return prefix.size() == 4 && prefix.compare(0, 2, "ST") == 0; }

// Cuts at the first two blanks in a row, so the single blank in "New Zealand" stays.
std::string nameKey(const std::string& storedName) { return storedName.substr(0, storedName.find("  ")); }

QthResult qthRead(const std::string& path, int n, QthRecord& out) {
  FileStatus opened;
  const int fd = openForReading(path, kQthFileLimit, opened);
  if (fd < 0) return readFailure(opened.systemError);
  QthResult r;
  unsigned char buf[kQthRecordSize];
  // A short read at the end of the file sets no errno. Clearing it first leaves systemError 0
  // there, and a real read error keeps its code.
  errno = 0;
  // The range is tested first, so pread never gets a negative offset. On failure out is left as it
  // was.
  if (n < 1 || n > kQthMaxRecords ||
      ::pread(fd, buf, sizeof buf, off_t(n - 1) * kQthRecordSize) != ssize_t(sizeof buf)) {
    r.error = kInputPastEnd;
    r.systemError = errno;
  } else {
    out = decodeRecord(buf);
  }
  ::close(fd);
  return r;
}

// Appends to the vector without clearing it, so callers pass an empty one; the test for no records
// depends on that.
QthResult qthReadAll(const std::string& path, std::vector<QthRecord>& all, std::string* message) {
  std::string bytes;
  QthResult r = qthReadBytes(path, bytes, message);
  if (!r) return r;
  for (std::size_t at = 0; at + kQthRecordSize <= bytes.size(); at += kQthRecordSize)
    all.push_back(decodeRecord(reinterpret_cast<const unsigned char*>(bytes.data() + at)));
  if (all.empty()) r.error = kFileNotFound;
  return r;
}

FileStatus qthWriteAll(const std::string& path, const std::vector<QthRecord>& all, const WriteOptions& options) {
  // Refused before anything is written, so the file on disk stays as it was.
  if (all.size() > std::size_t(kQthMaxRecords)) return FileStatus{kQthFull, path + ": " + qthErrorText(kQthFull)};
  std::string bytes;
  for (const auto& r : all) {
    unsigned char buf[kQthRecordSize];
    encodeRecord(r, buf);
    bytes.append(reinterpret_cast<const char*>(buf), sizeof buf);
  }
  return writeFile(path, bytes, options);
}

namespace {
// The code of a failed write, with the call's own error.
QthResult writeFailure(const FileStatus& written) {
  if (written) return {};
  const int err = written.systemError;
  if (err == EACCES || err == EPERM || err == EROFS) return QthResult{kPermissionDenied, err};
  return QthResult{kDiskFull, err};
}

// Takes no lock of its own. Its callers hold one from before their reading until after this write,
// so that no change made in between is lost.
QthResult writeRecords(const std::string& path, const std::vector<QthRecord>& all) {
  return writeFailure(qthWriteAll(path, all));
}
}  // namespace

QthResult qthWrite(const std::string& path, int n, const QthRecord& rec) {
  // Read, changed and replaced under the lock, so that no other writer's
  // change is lost and no reader sees a part of the file.
  const FileLock lock(path);
  std::string bytes;
  if (QthResult read = qthReadBytes(path, bytes); !read) return read;
  const int count = int((bytes.size() + kQthRecordSize / 2) / kQthRecordSize);
  // n may be one past the last record, which appends; anything further would leave a gap.
  if (n < 1 || n > count + 1) return QthResult{kInputPastEnd};
  if (n > kQthMaxRecords) return QthResult{kDiskFull, kQthFull};
  unsigned char buf[kQthRecordSize];
  encodeRecord(rec, buf);
  const std::size_t at = std::size_t(n - 1) * kQthRecordSize;
  // With three records and n = 4, at is the end of the file, and it grows by one record that the
  // next line fills.
  if (bytes.size() < at + kQthRecordSize) bytes.resize(at + kQthRecordSize);
  bytes.replace(at, kQthRecordSize, reinterpret_cast<const char*>(buf), kQthRecordSize);
  return writeFailure(writeFile(path, bytes));
}

QthRecord deletedRecord() { return QthRecord{kDeletedPrefix, 0, 0, std::string(24, ' ')}; }

QthRecord endMarker() { return QthRecord{kEndPrefix, 0, 0, std::string(24, ' ')}; }

// The first match wins. Without one, record and number hold the last record and the count of
// records, which qthFind and searchPrefix make use of.
QthSearch qthSearch(const std::string& path, const std::string& prefix) {
  QthSearch s;
  std::string bytes;
  s.result = qthReadBytes(path, bytes);
  if (!s.result) return s;
  for (std::size_t at = 0; at + kQthRecordSize <= bytes.size(); at += kQthRecordSize) {
    s.record = decodeRecord(reinterpret_cast<const unsigned char*>(bytes.data() + at));
    ++s.number;
    if (prefixKey(s.record.prefix) == prefix) {
      s.matched = true;
      break;
    }
  }
  return s;
}

QthSearch qthLocate(const std::string& path, const std::string& prefix) {
  QthSearch s = qthSearch(path, prefix);
  // These prefixes mark places and not locations, so a search for them counts as no match even
  // when the file holds one.
  if (prefix == kDeletedPrefix || prefix == kEndPrefix) s.matched = false;
  return s;
}

int qthFind(const std::string& path, const std::string& prefix, QthResult* result, QthRecord* last) {
  QthSearch s = qthSearch(path, prefix);
  if (result) *result = s.result;
  // An empty file has no last record, and the caller's is left alone.
  if (last && s.number > 0) *last = s.record;
  return s.matched ? s.number : 0;
}

// Returns the index of a place to fill, changing only the vector. The first deleted record is
// taken as it is; otherwise the vector grows.
std::size_t makeNewPlace(std::vector<QthRecord>& all) {
  for (std::size_t i = 0; i < all.size(); ++i)
    if (prefixKey(all[i].prefix) == kDeletedPrefix) return i;
  // No end marker at the end: never overwrite the last entry.
  if (all.empty() || prefixKey(all.back().prefix) != kEndPrefix) all.push_back(endMarker());
  all.push_back(endMarker());
  // The place is the last but one, with an end marker behind it. A list of G and an end marker
  // gains one and gives index 1, the old marker; a list of G alone gains two and also gives 1.
  return all.size() - 2;
}

int qthNewPlace(const std::string& path, QthResult* result, QthRecord* place) {
  const FileLock lock(path);
  std::vector<QthRecord> all;
  QthResult r = qthReadAll(path, all);
  std::size_t i = 0;
  if (r) {
    const std::size_t before = all.size();
    i = makeNewPlace(all);
    // An unchanged size means a deleted place was found, and there is nothing to write.
    if (all.size() != before) r = writeRecords(path, all);
  }
  if (result) *result = r;
  if (!r) return 0;
  if (place) *place = all[i];
  return int(i) + 1;
}

// Finding the place and filling it happen under one lock, so two writers cannot be given the same
// place.
QthResult qthAdd(const std::string& path, const QthRecord& rec, int* number) {
  const FileLock lock(path);
  std::vector<QthRecord> all;
  QthResult r = qthReadAll(path, all);
  std::size_t i = 0;
  if (r) {
    i = makeNewPlace(all);
    all[i] = rec;
    r = writeRecords(path, all);
  }
  if (number) *number = r ? int(i) + 1 : 0;
  return r;
}

namespace {
// Compares the stored bytes, so padded and unpadded text count as equal, and a damaged record
// whose point is NaN still equals itself, which it would not as floats.
bool sameRecord(const QthRecord& a, const QthRecord& b) {
  unsigned char x[kQthRecordSize], y[kQthRecordSize];
  encodeRecord(a, x);
  encodeRecord(b, y);
  return std::memcmp(x, y, kQthRecordSize) == 0;
}
}  // namespace

// read is the record as the caller last saw it, and n where it stood. The file may have changed
// since, so the record is looked for again under the lock before it is overwritten.
QthReplaced qthReplace(const std::string& path, int n, const QthRecord& read, const QthRecord& rec) {
  const FileLock lock(path);
  QthReplaced out;
  std::vector<QthRecord> all;
  out.result = qthReadAll(path, all);
  if (!out.result) return out;
  const std::string prefix = prefixKey(read.prefix);
  const bool freePlace = prefix == kDeletedPrefix || prefix == kEndPrefix;
  // For n = 0 this wraps to a huge index, so n >= 1 is tested before i is used.
  std::size_t i = std::size_t(n - 1);
  if (n >= 1 && i < all.size() && sameRecord(all[i], read)) {
    // The end marker taken keeps one behind it.
    if (prefix == kEndPrefix && i + 1 == all.size()) all.push_back(endMarker());
  } else if (freePlace) {
    // The caller wanted a free place and this one is no longer as it was, so another serves as
    // well.
    i = makeNewPlace(all);
  } else {
    // The record may have moved; one with the same bytes is taken wherever it stands.
    i = 0;
    while (i < all.size() && !sameRecord(all[i], read)) ++i;
    if (i == all.size()) {
      // No such record is left. If its prefix is still in the file it was changed, otherwise it is
      // gone; either way nothing is written.
      bool kept = false;
      for (const auto& r : all) kept = kept || prefixKey(r.prefix) == prefix;
      out.stale = kept ? QthStale::Changed : QthStale::Gone;
      return out;
    }
  }
  all[i] = rec;
  out.result = writeRecords(path, all);
  if (out.result) out.number = int(i) + 1;
  return out;
}

QthResult qthDelete(const std::string& path, int n) { return qthWrite(path, n, deletedRecord()); }

// Counts from the file's size alone, without reading records. It rounds to the nearest whole
// record: a tail shorter than half a record is dropped, a longer one counts.
int qthCount(const std::string& path, QthResult* result) {
  FileStatus opened;
  QthResult r;
  int count = 0;
  struct stat st {};
  if (const int fd = openForReading(path, kQthFileLimit, opened); fd < 0) {
    r = readFailure(opened.systemError);
  } else {
    if (::fstat(fd, &st) != 0 || st.st_size < kQthRecordSize)
      r.error = kFileNotFound;
    else
      count = int((st.st_size + kQthRecordSize / 2) / kQthRecordSize);
    ::close(fd);
  }
  if (result) *result = r;
  return count;
}

Location recordLocation(const QthRecord& r, const std::string& prefix) {
  Location l;
  // For the coordinates prefix the latitude and longitude are still copied, but hasPoint tells the
  // receiver to keep its own point.
  l.hasPoint = prefix != kCoordinatesPrefix;
  l.lat = r.lat;
  l.lon = r.lon;
  l.hasName = true;
  l.name = nameKey(r.name);
  l.tag = " (" + prefix + ")";
  return l;
}

bool placeOnEarth(const QthRecord& r) {
  // Any four bytes decode to a float, so NaN and infinity are ruled out before the ranges are
  // tested.
  return std::isfinite(r.lat) && std::isfinite(r.lon) && kEarthLatitudeRule.holds(r.lat) &&
         kEarthLongitudeRule.holds(r.lon);
}

namespace {
// A prefix quoted as it stands when it is letters and digits; the bytes of a
// damaged record are left out rather than shown.
std::string quotedPrefix(const std::string& stored) {
  const std::string p = prefixKey(stored);
  bool plain = !p.empty();
  for (char c : p) plain = plain && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
  return plain ? " (" + p + ")" : "";
}
}  // namespace

// An empty text means there is nothing to report. The reserved prefixes are let through because
// their records need no point.
std::string recordDamage(const QthRecord& r, int n) {
  const std::string p = prefixKey(r.prefix);
  if (p == kCoordinatesPrefix || p == kDeletedPrefix || p == kEndPrefix || placeOnEarth(r)) return "";
  // Once the point is known to be bad, a good latitude means the longitude is at fault. When both
  // are bad, only the latitude is named.
  const bool lat = std::isfinite(r.lat) && kEarthLatitudeRule.holds(r.lat);
  const ParamRule& rule = lat ? kEarthLongitudeRule : kEarthLatitudeRule;
  return "record " + std::to_string(n) + quotedPrefix(r.prefix) + ": its " + (lat ? "longitude" : "latitude") +
         " is not a number from " + limitText(rule.low) + " to " + limitText(rule.high);
}

std::string qthDamageText(const std::string& path, const std::string& reason) {
  return path + " is damaged: " + reason;
}

std::vector<std::string> skippedRecordLines(const std::string& path, const std::vector<QthRecord>& all) {
  constexpr int kNamed = 10;
  std::vector<std::string> lines;
  int more = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const std::string damage = recordDamage(all[i], int(i) + 1);
    if (damage.empty()) continue;
    // With 13 damaged records, ten get a line each and an eleventh line tells of 3 more.
    if (lines.size() < std::size_t(kNamed))
      lines.push_back(qthDamageText(path, damage) + "; skipped");
    else
      ++more;
  }
  if (more > 0)
    lines.push_back(qthDamageText(path, std::to_string(more) + " more records without a point on the Earth") +
                    "; skipped");
  return lines;
}

}  // namespace orba
