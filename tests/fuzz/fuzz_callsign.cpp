// Any bytes as a cty.dat country list and as a call-sign table, and any call:
// the importer, the table's text form and the resolver. Nothing may crash, the
// text form of a table made by the importer reads back to the same text, and a
// resolved call names an entity the table holds.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "locations/callsign.h"
#include "tests/fuzz/fuzz_common.h"

namespace {

using namespace orba;

void resolveIn(const CallTable& table, const std::string& call) {
  CallPlace place;
  std::string error;
  if (!resolveCall(table, call, place, error)) {
    if (error.empty()) fuzz::fault("a refused call without a reason");
    return;
  }
  bool known = false;
  for (const auto& [pattern, entry] : table.prefixes) known = known || entry.record == place.entity;
  for (const auto& [pattern, entry] : table.calls) known = known || entry.record == place.entity;
  if (!known) fuzz::fault("a call placed at an entity the table does not hold: " + place.entity);
  if (!place.area.empty()) {
    const auto areas = table.areas.find(place.entity);
    bool listed = false;
    if (areas != table.areas.end())
      for (const auto& a : areas->second) listed = listed || a == place.area;
    if (!listed) fuzz::fault("a call area not of its entity: " + place.area);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string call = in.ConsumeRandomLengthString(24);
  const std::string text = in.ConsumeRemainingBytesAsString();

  CtyImport cty;
  std::string error;
  if (parseCtyDat(text, cty, error)) {
    std::vector<QthRecord> list = cty.records;
    list.push_back(QthRecord{"W6", 0, 0, "Area"});
    const CallTable made = makeCallTable(cty, list);
    const std::string written = callTableText(made);
    CallTable back;
    if (!parseCallTable(written, back, error)) fuzz::fault("the importer's table does not read back: " + error);
    if (callTableText(back) != written) fuzz::fault("the importer's table reads back to another text");
    resolveIn(made, call);
  }
  CallTable read;
  if (parseCallTable(text, read, error)) resolveIn(read, call);
  return 0;
}
