// Any bytes as a log for --needed, in ADIF or (by its content) ADX: nothing
// may crash or hang, each record kept has a call and its own number, and
// numbers ascend; a log of plain fields written back as ADIF reads the same,
// and so does the log read a block at a time; no problem quotes a control
// character.
#include <cstdint>
#include <string>
#include <string_view>

#include "locations/adif_log.h"
#include "tests/fuzz/fuzz_common.h"

namespace {

bool plainName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return name != "EOR" && name != "EOH";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orba;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const AdifLog log = readAdif(text);
  int last = 0;
  std::string written;
  bool plain = true;
  for (const AdifRecord& r : log.records) {
    if (r.number <= last) fuzz::fault("record numbers do not ascend: " + std::to_string(r.number));
    last = r.number;
    const auto call = r.fields.find("CALL");
    if (call == r.fields.end() || call->second.empty()) fuzz::fault("a record kept without a call");
    for (const auto& [name, value] : r.fields) {
      plain = plain && plainName(name);
      written += "<" + name + ":" + std::to_string(value.size()) + ">" + value;
    }
    written += "<EOR>\n";
  }
  for (const std::string& p : log.problems) {
    if (p.empty()) fuzz::fault("a problem without words");
    for (char c : p)
      if (static_cast<unsigned char>(c) < 32 || c == 127) fuzz::fault("a problem quotes a control character");
  }
  // Read a block at a time, wherever the blocks end, the log reads the same.
  const std::size_t block = size == 0 ? 1 : 1 + data[0] % 61;
  AdifLog parts;
  {
    LogReader reader(
        {}, [&](AdifRecord&& r) { parts.records.push_back(std::move(r)); },
        [&](const std::string& p) { parts.problems.push_back(p); });
    for (std::size_t at = 0; at < text.size(); at += block) reader.feed(std::string_view(text).substr(at, block));
    reader.finish();
  }
  if (parts.records.size() != log.records.size() || parts.problems != log.problems)
    fuzz::fault("a log read in blocks reads otherwise");
  for (std::size_t i = 0; i < parts.records.size(); ++i)
    if (parts.records[i].fields != log.records[i].fields || parts.records[i].number != log.records[i].number)
      fuzz::fault("a record read in blocks reads otherwise");
  if (!plain || log.records.empty()) return 0;
  const AdifLog back = readAdif(written);
  if (back.records.size() != log.records.size()) fuzz::fault("a log written back reads to another number of records");
  for (std::size_t i = 0; i < back.records.size(); ++i)
    if (back.records[i].fields != log.records[i].fields) fuzz::fault("a record written back reads otherwise");
  return 0;
}
