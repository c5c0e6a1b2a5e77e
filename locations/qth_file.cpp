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

#include "settings/param_rules.h"

namespace orba {

namespace {
void putFloat(float f, unsigned char* out) {
  auto u = std::bit_cast<std::uint32_t>(f);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(u >> (8 * i));
}

float getFloat(const unsigned char* in) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= std::uint32_t(in[i]) << (8 * i);
  return std::bit_cast<float>(u);
}

void putText(const std::string& s, std::size_t width, unsigned char* out) {
  for (std::size_t i = 0; i < width; ++i) out[i] = i < s.size() ? static_cast<unsigned char>(s[i]) : ' ';
}
}  // namespace

void encodeRecord(const QthRecord& r, unsigned char out[kQthRecordSize]) {
  putText(r.prefix, 4, out);
  putFloat(r.lat, out + 4);
  putFloat(r.lon, out + 8);
  putText(r.name, 24, out + 12);
}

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

std::string QthResult::systemText() const { return systemError != 0 ? std::strerror(systemError) : ""; }

std::string prefixKey(const std::string& storedPrefix) { return storedPrefix.substr(0, storedPrefix.find(' ')); }

bool isStatePrefix(const std::string& prefix) { return prefix.size() == 4 && prefix.compare(0, 2, "ST") == 0; }

std::string nameKey(const std::string& storedName) { return storedName.substr(0, storedName.find("  ")); }

QthResult qthRead(const std::string& path, int n, QthRecord& out) {
  QthResult r;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return openFailure(errno);
  unsigned char buf[kQthRecordSize];
  errno = 0;
  if (n < 1 || std::fseek(f, long(n - 1) * kQthRecordSize, SEEK_SET) != 0 ||
      std::fread(buf, 1, sizeof buf, f) != sizeof buf) {
    r.error = kInputPastEnd;
    if (std::ferror(f)) r.systemError = errno;
  } else {
    out = decodeRecord(buf);
  }
  std::fclose(f);
  return r;
}

QthResult qthWrite(const std::string& path, int n, const QthRecord& rec) {
  QthResult r;
  int count = qthCount(path);
  if (n < 1 || n > count + 1) return QthResult{kInputPastEnd};
  const int fd = ::open(path.c_str(), O_RDWR);
  if (fd < 0) return openFailure(errno);
  unsigned char buf[kQthRecordSize];
  encodeRecord(rec, buf);
  struct stat st {};
  const bool sized = ::fstat(fd, &st) == 0;
  errno = 0;
  if (::pwrite(fd, buf, sizeof buf, off_t(n - 1) * kQthRecordSize) != ssize_t(sizeof buf)) {
    r = QthResult{kDiskFull, errno != 0 ? errno : ENOSPC};
    // A full disk can take part of a record that extends the file: cut it
    // off again, so the file keeps whole records only.
    if (sized && ::ftruncate(fd, st.st_size) != 0) r.error = kDiskFull;
  }
  if (::close(fd) != 0 && r.error == 0) r = QthResult{kDiskFull, errno};
  return r;
}

QthRecord deletedRecord() { return QthRecord{kDeletedPrefix, 0, 0, std::string(24, ' ')}; }

QthRecord endMarker() { return QthRecord{kEndPrefix, 0, 0, std::string(24, ' ')}; }

QthSearch qthSearch(const std::string& path, const std::string& prefix) {
  QthSearch s;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    s.result = openFailure(errno);
    return s;
  }
  unsigned char buf[kQthRecordSize];
  while (std::fread(buf, 1, sizeof buf, f) == sizeof buf) {
    s.record = decodeRecord(buf);
    ++s.number;
    if (prefixKey(s.record.prefix) == prefix) {
      s.matched = true;
      break;
    }
  }
  if (std::ferror(f)) s.result = QthResult{kInputPastEnd, errno};
  std::fclose(f);
  return s;
}

QthSearch qthLocate(const std::string& path, const std::string& prefix) {
  QthSearch s = qthSearch(path, prefix);
  if (prefix == kDeletedPrefix || prefix == kEndPrefix) s.matched = false;
  return s;
}

int qthFind(const std::string& path, const std::string& prefix, QthResult* result, QthRecord* last) {
  QthSearch s = qthSearch(path, prefix);
  if (result) *result = s.result;
  if (last && s.number > 0) *last = s.record;
  return s.matched ? s.number : 0;
}

int qthNewPlace(const std::string& path, QthResult* result, QthRecord* place) {
  QthSearch s = qthSearch(path, kDeletedPrefix);
  if (s.result && s.number == 0) s.result.error = kFileNotFound;
  int n = s.number;
  if (s.result && !s.matched) {
    if (prefixKey(s.record.prefix) != kEndPrefix) {
      // No end marker at the end: never overwrite the last entry.
      s.result = qthWrite(path, ++n, endMarker());
      s.record = endMarker();
    }
    if (s.result) s.result = qthWrite(path, n + 1, endMarker());
  }
  if (result) *result = s.result;
  if (!s.result) return 0;
  if (place) *place = s.record;
  return n;
}

QthResult qthAdd(const std::string& path, const QthRecord& rec, int* number) {
  QthResult r;
  int n = qthNewPlace(path, &r);
  if (r) r = qthWrite(path, n, rec);
  if (number) *number = r ? n : 0;
  return r;
}

QthResult qthDelete(const std::string& path, int n) { return qthWrite(path, n, deletedRecord()); }

int qthCount(const std::string& path, QthResult* result) {
  struct stat st {};
  QthResult r;
  int count = 0;
  if (::stat(path.c_str(), &st) != 0) {
    r = openFailure(errno);
  } else if (st.st_size < kQthRecordSize) {
    r.error = kFileNotFound;
  } else {
    count = int((st.st_size + kQthRecordSize / 2) / kQthRecordSize);
  }
  if (result) *result = r;
  return count;
}

Location recordLocation(const QthRecord& r, const std::string& prefix) {
  Location l;
  l.hasPoint = prefix != kCoordinatesPrefix;
  l.lat = r.lat;
  l.lon = r.lon;
  l.hasName = true;
  l.name = nameKey(r.name);
  l.tag = " (" + prefix + ")";
  return l;
}

bool placeOnEarth(const QthRecord& r) {
  return std::isfinite(r.lat) && std::isfinite(r.lon) && kEarthLatitudeRule.holds(r.lat) &&
         kEarthLongitudeRule.holds(r.lon);
}

}  // namespace orba
