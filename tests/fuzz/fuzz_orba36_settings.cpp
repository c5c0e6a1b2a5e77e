// orba36 started on a settings file of any bytes and driven by any keys: the
// values the load lets through must give sound screens in every presentation.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>

#include "tests/fuzz/fuzz_common.h"
#include "tests/hardening/drivers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orba::hardening;
  const Workspace& w = orba::fuzz::workspace("orba36_settings");
  FuzzedDataProvider in(data, size);
  const std::string ini = in.ConsumeRandomLengthString(1500);
  const std::string keyBytes = in.ConsumeRemainingBytesAsString();
  auto keys = keysFromBytes(reinterpret_cast<const std::uint8_t*>(keyBytes.data()), keyBytes.size());
  w.reset(&deliveredQth(), &ini);
  std::size_t from = 0;
  RunResult r = runOrba36(w.dir(), keys, from, 0, {}, ini);
  orba::fuzz::check(r.fault);
  if (!w.strayFiles().empty()) orba::fuzz::fault("orba36 left the file " + w.strayFiles()[0]);
  return 0;
}
