// Any bytes as a cache file of a --solar URL: read as the cache and by the
// product readers, nothing may crash; what the cache writes, it reads back.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "solar/fetch.h"
#include "solar/indices.h"
#include "tests/fuzz/fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orba;
  const auto& w = fuzz::workspace("solar_cache");
  const std::string file = cacheFileFor(w.dir().string(), "https://example.invalid/wwv.txt");
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  const CachedBody read = readCache(file);
  if (read.found) {
    const SolarRead r = readSolarProduct(read.body);
    if (!r.ok && r.message.empty()) fuzz::fault("a cached body refused without a reason");
  }
  if (!writeCache(file, bytes)) return 0;
  const CachedBody back = readCache(file);
  if (!back.found || back.body != bytes) fuzz::fault("the cache reads back another body than it wrote");
  return 0;
}
