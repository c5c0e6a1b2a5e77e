// The amateur band table. Frequencies are those where each kind of traffic
// is commonly found (the band plans and the digital-mode conventions), kept
// to the three decimals a typed frequency keeps.
#include "settings/amateur_bands.h"

#include <array>
#include <cctype>
#include <charconv>
#include <string>

namespace orba {

namespace {
// clang-format off
constexpr std::array<AmateurBand, 10> kBands{{
    // name   MHz    low      high     CW      RT      TO      SS      AM      FM      FT8     FT4     WSPR
    {"80m",   3.5f,  3.5f,    4.0f,    3.530f, 3.580f, 3.585f, 3.750f, 3.885f, 0,      3.573f, 3.575f, 3.568f},
    {"60m",   5.3f,  5.3305f, 5.4065f, 5.352f, 5.354f, 5.354f, 5.360f, 0,      0,      5.357f, 0,      5.364f},
    {"40m",   7.0f,  7.0f,    7.3f,    7.030f, 7.040f, 7.045f, 7.150f, 7.160f, 0,      7.074f, 7.047f, 7.038f},
    {"30m",   10.1f, 10.1f,   10.15f,  10.110f,10.140f,10.145f,0,      0,      0,      10.136f,10.140f,10.138f},
    {"20m",   14.0f, 14.0f,   14.35f,  14.030f,14.080f,14.100f,14.250f,14.286f,0,      14.074f,14.080f,14.095f},
    {"17m",   18.1f, 18.068f, 18.168f, 18.080f,18.100f,18.105f,18.140f,18.150f,0,      18.100f,18.104f,18.104f},
    {"15m",   21.0f, 21.0f,   21.45f,  21.030f,21.080f,21.100f,21.300f,21.425f,0,      21.074f,21.140f,21.094f},
    {"12m",   24.9f, 24.89f,  24.99f,  24.900f,24.920f,24.925f,24.950f,24.950f,0,      24.915f,24.919f,24.924f},
    {"10m",   28.0f, 28.0f,   29.7f,   28.030f,28.080f,28.120f,28.400f,29.000f,29.600f,28.074f,28.180f,28.124f},
    {"6m",    50.0f, 50.0f,   54.0f,   50.090f,50.300f,50.305f,50.150f,50.400f,51.510f,50.313f,50.318f,50.293f},
}};
// clang-format on

std::string upper(std::string_view s) {
  std::string u;
  for (char c : s)
    if (c != ' ' && c != '(' && c != ')') u += char(std::toupper(static_cast<unsigned char>(c)));
  return u;
}
}  // namespace

std::span<const AmateurBand> amateurBands() { return kBands; }

const AmateurBand* findBand(std::string_view name) {
  const std::string n = upper(name);
  for (const AmateurBand& b : kBands) {
    const std::string bn = upper(b.name);
    if (n == bn || n == bn.substr(0, bn.size() - 1)) return &b;
  }
  double mhz = 0;
  auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), mhz);
  if (ec != std::errc() || end != n.data() + n.size()) return nullptr;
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

float usualFrequency(const AmateurBand& b, std::string_view emission) {
  const std::string e = upper(emission);
  if (e == "CW") return b.CW;
  if (e == "RT" || e == "RTTY") return b.RT;
  if (e == "TO" || e == "TOR") return b.TO;
  if (e == "SS" || e == "SSB") return b.SS;
  if (e == "AM") return b.AM;
  if (e == "FM") return b.FM;
  if (e == "FT8") return b.FT8;
  if (e == "FT4") return b.FT4;
  if (e == "WSPR") return b.WSPR;
  return 0;
}

}  // namespace orba
