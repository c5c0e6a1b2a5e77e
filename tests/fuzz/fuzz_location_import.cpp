// Any text as a list to import: the text list (PREFIX|LAT|LON|NAME) or a
// cty.dat country list, told apart by content. Nothing may crash; every
// record taken is one the location file can hold and the editor accepts, and
// the file written from them reads back record for record.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "locations/cty_import.h"
#include "locations/qth_list.h"
#include "tests/fuzz/fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orba;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<QthRecord> records;
  std::string error;
  if (!importLocations(text, records, error)) {
    if (error.empty()) fuzz::fault("a refused list without a reason");
    return 0;
  }
  for (const auto& r : records) {
    if (!validPrefix(prefixKey(r.prefix))) fuzz::fault("a record with an invalid prefix: " + r.prefix);
    if (!std::isfinite(r.lat) || !std::isfinite(r.lon) || std::fabs(r.lat) > 90 || std::fabs(r.lon) > 180)
      fuzz::fault("a record off the Earth: " + r.prefix);
    if (r.name.size() > 24) fuzz::fault("a name longer than 24 characters");
    unsigned char buf[kQthRecordSize];
    encodeRecord(r, buf);
    const QthRecord back = decodeRecord(buf);
    if (prefixKey(back.prefix) != prefixKey(r.prefix) || back.lat != r.lat || back.lon != r.lon)
      fuzz::fault("a record does not survive its encoding: " + r.prefix);
  }
  return 0;
}
