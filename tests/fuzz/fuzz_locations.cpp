// Any bytes, of any length, as the location file: counting, reading every
// record, the search, the country list and the prefix lookup, then adding and
// deleting a record. Nothing may crash, no screen may be unsound, and a write
// never touches a record it was not asked to.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "screen/keys.h"
#include "tests/fuzz/fuzz_common.h"
#include "tests/hardening/drivers.h"
#include "text/number_format.h"
#include "tui/prefix_screens.h"

namespace {

using namespace orba;

const std::filesystem::path& folder() {
  static const auto dir = fuzz::scratchFolder("locations");
  return dir;
}

std::string recordAt(const std::string& bytes, int n) {
  std::size_t at = std::size_t(n - 1) * kQthRecordSize;
  return at < bytes.size() ? bytes.substr(at, kQthRecordSize) : std::string();
}

// Screens of a damaged file may show its odd values; only the places asked
// for must stay on the screen.
void checkPlaces(const Screen& s) {
  if (s.clips() != 0) fuzz::fault("a place off the 80x25 screen was asked for");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string prefix = in.ConsumeRandomLengthString(5);
  const int firstChar = in.ConsumeIntegral<std::uint8_t>();
  const bool side = in.ConsumeBool();
  const std::string bytes = in.ConsumeRemainingBytesAsString();

  const std::string path = (folder() / "ORBA.QTH").string();
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }

  QthResult r;
  const int count = qthCount(path, &r);
  if (bool(r) != (bytes.size() >= std::size_t(kQthRecordSize))) fuzz::fault("count result");
  for (int n = 0; n <= count + 1; ++n) {
    QthRecord rec;
    QthResult got = qthRead(path, n, rec);
    bool whole = n >= 1 && std::size_t(n) * kQthRecordSize <= bytes.size();
    if (bool(got) != whole) fuzz::fault("record " + std::to_string(n) + " read result " + std::to_string(got.error));
  }
  QthSearch found = qthSearch(path, prefix);
  if (found.matched && prefixKey(found.record.prefix) != prefix) fuzz::fault("search matched another prefix");
  if (found.number > int(bytes.size() / kQthRecordSize)) fuzz::fault("search read past the file");

  // The country list and the lookup, on a few keys.
  {
    hardening::CheckingBackend b;
    Screen s(b);
    Params p;
    applyDefaults(p);
    for (int i = 0; i < 40; ++i) b.press(i % 3 ? ' ' : kKeyEnter);
    try {
      showCountryList(s, p, firstChar, path);
    } catch (const InputEnded&) {
    } catch (const hardening::Stuck&) { fuzz::fault("the country list never asks for a key"); }
    checkPlaces(s);
  }
  {
    hardening::CheckingBackend b;
    Screen s(b);
    Params p;
    applyDefaults(p);
    b.type(prefix);
    b.press(kKeyEnter);
    for (int i = 0; i < 40; ++i) b.press(i % 2 ? ' ' : kKeyEnter);
    try {
      if (lookUpPrefix(s, p, side ? Side::Local : Side::Remote, path) == LookupResult::Found) {
        const float lat = side ? p.LLAT : p.RLAT, lon = side ? p.LLON : p.RLON;
        if (!(std::fabs(lat) <= 90 && std::fabs(lon) <= 180)) fuzz::fault("the lookup took a point off the Earth");
      }
    } catch (const InputEnded&) {
    } catch (const hardening::Stuck&) { fuzz::fault("the prefix lookup never asks for a key"); }
    checkPlaces(s);
  }

  // Add, then delete what was added: the records before the new place keep
  // their bytes.
  QthRecord added{"ZZ9 ", 1.5f, -2.5f, std::string(24, 'n')};
  int number = 0;
  QthResult addResult = qthAdd(path, added, &number);
  const std::string after = hardening::fileBytes(path);
  if (addResult) {
    if (number < 1) fuzz::fault("an add reported no record number");
    for (int n = 1; n < number; ++n)
      if (recordAt(after, n) != recordAt(bytes, n)) fuzz::fault("an add changed record " + std::to_string(n));
    QthRecord back;
    if (!qthRead(path, number, back) || back.prefix != added.prefix || back.lat != added.lat)
      fuzz::fault("the added record does not read back");
    if (after.size() > bytes.size() + 3 * kQthRecordSize) fuzz::fault("an add grew the file by more than two records");
    if (!qthDelete(path, number)) fuzz::fault("the added record cannot be deleted");
  } else if (after != bytes && addResult.error == 53) {
    fuzz::fault("a failed add changed the file");
  }
  return 0;
}
