// Any terminal bytes as the keys of orbaqth on the delivered location file:
// every screen is checked as it is shown, the program ends cleanly when its
// keys run out, and the file it leaves is whole records with the end marker last.
#include <cstdint>

#include "tests/fuzz/fuzz_common.h"
#include "tests/hardening/drivers.h"

namespace {
const orba::hardening::Workspace& workspace() {
  static const orba::hardening::Workspace w(orba::fuzz::scratchFolder("orbaqth_keys"));
  return w;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orba::hardening;
  const auto keys = keysFromBytes(data, size);
  workspace().reset(&deliveredQth());
  std::size_t from = 0;
  RunResult r = runOrbaqth(workspace().dir(), keys, from);
  orba::fuzz::check(r.fault);
  orba::fuzz::check(qthFault(fileBytes(workspace().dir() / "ORBA.QTH")));
  if (!workspace().strayFiles().empty()) orba::fuzz::fault("orbaqth left the file " + workspace().strayFiles()[0]);
  return 0;
}
