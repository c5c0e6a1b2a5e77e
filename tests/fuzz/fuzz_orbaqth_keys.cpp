// Any terminal bytes as the keys of orbaqth on the delivered location file:
// every screen is checked as it is shown, the program ends cleanly when its
// keys run out, and the file it leaves is whole records with the end marker last.
#include <cstdint>

#include "tests/fuzz/fuzz_common.h"
#include "tests/hardening/drivers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orba::hardening;
  const Workspace& w = orba::fuzz::workspace("orbaqth_keys");
  const auto keys = keysFromBytes(data, size);
  w.reset(&deliveredQth());
  std::size_t from = 0;
  RunResult r = runOrbaqth(w.dir(), keys, from);
  orba::fuzz::check(r.fault);
  orba::fuzz::check(qthFault(fileBytes(w.dir() / "ORBA.QTH")));
  if (!w.strayFiles().empty()) orba::fuzz::fault("orbaqth left the file " + w.strayFiles()[0]);
  return 0;
}
