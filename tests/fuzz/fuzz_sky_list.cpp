// Any bytes as an ionosonde station list (a --sky answer or file): nothing may
// crash, overflow the stack or hang; every reading kept is complete and on the
// Earth, every refusal has a reason, and the rules of use take every reading
// once.
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>

#include "solar/sky.h"
#include "tests/fuzz/fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orba;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const SkyRead r = readSkyList(text);
  if (!r.ok) {
    if (r.message.empty()) fuzz::fault("a refusal without a reason");
    if (!r.readings.empty()) fuzz::fault("a refused list with readings");
    return 0;
  }
  if (r.readings.size() > kSkyListReadings) fuzz::fault("more readings than a list may hold");
  for (const SkyReading& s : r.readings) {
    if (!(std::fabs(s.lat) <= 90) || !(std::fabs(s.lon) <= 180)) fuzz::fault("a reading off the Earth");
    if (!std::isfinite(s.mufd)) fuzz::fault("a MUF(3000) that is no number");
    if (s.name.size() > 64 || s.code.size() > 64) fuzz::fault("a name longer than 64 bytes");
    for (unsigned char c : s.name + s.code)
      if (c < 0x20 || c == 0x7f) fuzz::fault("a control character in a name");
  }
  SkyLoad load;
  load.readings = r.readings;
  load.incomplete = r.incomplete;
  const SkySelection sel = selectReadings(load, SkyRules{r.readings.empty() ? 0 : r.readings.front().time});
  const std::size_t counted = std::accumulate(sel.leftOut.begin(), sel.leftOut.end(), sel.used.size());
  if (counted != r.readings.size() + r.incomplete) fuzz::fault("the rules lost or doubled a reading");
  return 0;
}
