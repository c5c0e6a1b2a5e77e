// What the solar fuzz targets check of a reader's answer: a read value lies
// in its accepted range, a refusal has a reason.
#pragma once

#include <string>

#include "solar/indices.h"
#include "tests/fuzz/fuzz_common.h"

namespace orba::fuzz {

inline void judge(const SolarRead& r, const char* reader) {
  const std::string who = reader;
  if (!r.ok) {
    if (r.message.empty()) fault(who + ": a refusal without a reason");
    return;
  }
  const auto& i = r.indices;
  if (i.flux && (*i.flux < 64 || *i.flux > 362)) fault(who + ": flux " + std::to_string(*i.flux));
  if (i.aIndex && (*i.aIndex < 0 || *i.aIndex > 400)) fault(who + ": A index " + std::to_string(*i.aIndex));
  if (i.kIndex && (*i.kIndex < 0 || *i.kIndex > 9)) fault(who + ": K index " + std::to_string(*i.kIndex));
  if (!i.flux && !i.aIndex && !i.kIndex) fault(who + ": read, with no index");
}

// Any bytes through one reader and through the reader the text chooses.
inline int readProduct(const std::uint8_t* data, std::size_t size, SolarRead (*reader)(const std::string&),
                       const char* name) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  judge(reader(text), name);
  judge(readSolarProduct(text), "readSolarProduct");
  return 0;
}

}  // namespace orba::fuzz
