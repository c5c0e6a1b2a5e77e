// The amateur band table and the lookups of a band by name and frequency.
#include "settings/amateur_bands.h"

#include <array>
#include <string>

#include "text/text_helpers.h"

namespace orba {

namespace {
// clang-format off
constexpr std::array<AmateurBand, kBandCount> kBands{{
    // name   MHz    low      high
    {"80m",   3.5f,  3.5f,    4.0f},
    {"60m",   5.3f,  5.3305f, 5.4065f},
    {"40m",   7.0f,  7.0f,    7.3f},
    {"30m",   10.1f, 10.1f,   10.15f},
    {"20m",   14.0f, 14.0f,   14.35f},
    {"17m",   18.1f, 18.068f, 18.168f},
    {"15m",   21.0f, 21.0f,   21.45f},
    {"12m",   24.9f, 24.89f,  24.99f},
    {"10m",   28.0f, 28.0f,   29.7f},
    {"6m",    50.0f, 50.0f,   54.0f},
}};
// clang-format on
static_assert(kBands.back().name != nullptr, "a row for every band");

// A band's or an emission's name as it is compared: upper case, without the
// blanks and brackets of a written form ("20 m", "  (SSB)").
std::string bareName(std::string_view s) {
  std::string key;
  for (char c : s)
    if (c != ' ' && c != '(' && c != ')') key += c;
  return upper(key);
}
}  // namespace

std::span<const AmateurBand> amateurBands() { return kBands; }

// Pointer subtraction against the table's start, so the band must be an element of kBands itself,
// as the span, findBand and bandAt hand out. A copy of a row has no valid index.
std::size_t bandIndex(const AmateurBand& band) { return std::size_t(&band - kBands.data()); }

std::string bandRange() { return std::string(kBands.front().name) + " to " + kBands.back().name; }

std::string bandNames() {
  std::string names;
  for (const AmateurBand& b : kBands) names += (names.empty() ? "" : ", ") + std::string(b.name);
  return names;
}

const AmateurBand* findBand(std::string_view name) {
  const std::string n = bareName(name);
  for (const AmateurBand& b : kBands) {
    const std::string bn = bareName(b.name);
    if (n == bn || n == bn.substr(0, bn.size() - 1)) return &b;
  }
  double mhz = 0;
  if (!readNumber(n, mhz)) return nullptr;
  for (const AmateurBand& b : kBands)
    if (float(mhz) == b.nominal) return &b;
  return nullptr;
}

const AmateurBand* bandAt(double mhz) {
  const float f = float(mhz);
  for (const AmateurBand& b : kBands)
    if (f >= b.low && f <= b.high) return &b;
  return nullptr;
}

}  // namespace orba
