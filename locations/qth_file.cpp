// Record encoding and access for the location file.
#include "locations/qth_file.h"

#include <sys/stat.h>

#include <bit>
#include <cerrno>
#include <cstring>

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

std::string prefixKey(const std::string& storedPrefix) {
  return storedPrefix.substr(0, storedPrefix.find(' '));
}

std::string nameKey(const std::string& storedName) {
  return storedName.substr(0, storedName.find("  "));
}

int qthCount(const std::string& path, QthResult* result) {
  struct stat st {};
  QthResult r;
  int count = 0;
  if (::stat(path.c_str(), &st) != 0) {
    r.error = errno == EACCES ? 70 : 53;
  } else if (st.st_size < kQthRecordSize) {
    r.error = 53;
  } else {
    count = int((st.st_size + kQthRecordSize / 2) / kQthRecordSize);
  }
  if (result) *result = r;
  return count;
}

}  // namespace orba
