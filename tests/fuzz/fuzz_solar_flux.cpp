// Any bytes as the observed flux JSON (a --solar answer or file): nothing may crash, overflow the
// stack or hang, here or in the reader the text chooses.
#include <cstdint>

#include "tests/fuzz/fuzz_solar.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return orba::fuzz::readProduct(data, size, orba::readFluxJson, "readFluxJson");
}
