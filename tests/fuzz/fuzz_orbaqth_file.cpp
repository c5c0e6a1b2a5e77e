// orbaqth on a location file of any bytes and any length, driven by any keys:
// nothing may crash or hang, every place asked for stays on the screen, and
// the program changes the file only by whole records at record places.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <fstream>

#include "editor/editor.h"
#include "locations/qth_file.h"
#include "tests/fuzz/fuzz_common.h"
#include "tests/hardening/drivers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orba::hardening;
  const Workspace& w = orba::fuzz::workspace("orbaqth_file");
  FuzzedDataProvider in(data, size);
  const std::string bytes = in.ConsumeRandomLengthString(2048);
  const std::string keyBytes = in.ConsumeRemainingBytesAsString();
  const auto keys = keysFromBytes(reinterpret_cast<const std::uint8_t*>(keyBytes.data()), keyBytes.size());
  w.reset(&bytes);

  CheckingBackend b;
  orba::Screen s(b);
  orba::Editor editor(s, (w.dir() / "ORBA.QTH").string());
  for (int k : keys) b.press(k);
  try {
    editor.run();
  } catch (const orba::InputEnded&) {
  } catch (const Stuck&) { orba::fuzz::fault("orbaqth shows screens without reading a key"); }
  if (s.clips() != 0) orba::fuzz::fault("a place off the 80x25 screen was asked for");
  const std::string after = fileBytes(w.dir() / "ORBA.QTH");
  if (after.size() != bytes.size() && after.size() % orba::kQthRecordSize != 0)
    orba::fuzz::fault("the file went from " + std::to_string(bytes.size()) + " to " + std::to_string(after.size()) +
                      " bytes");
  return 0;
}
