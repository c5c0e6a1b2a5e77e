// Any terminal bytes as the keys of orba36, from start-up on the delivered
// location file: every screen is checked as it is shown, the printer output
// too, and the program ends cleanly when its keys run out.
#include <cstdint>

#include "tests/fuzz/fuzz_common.h"
#include "tests/hardening/drivers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orba::hardening;
  const Workspace& w = orba::fuzz::workspace("orba36_keys");
  const auto keys = keysFromBytes(data, size);
  w.reset(&deliveredQth());
  std::size_t from = 0;
  RunResult r = runOrba36(w.dir(), keys, from);
  orba::fuzz::check(r.fault);
  if (!r.inputEnded && from < keys.size() && r.status != 0 && r.status != 1)
    orba::fuzz::fault("orba36 ended with status " + std::to_string(r.status));
  if (!w.strayFiles().empty()) orba::fuzz::fault("orba36 left the file " + w.strayFiles()[0]);
  return 0;
}
