// The amateur bands the maps and the DX helper choose among: one table of
// each band's name, edges and the usual frequency of each emission in it.
#pragma once

#include <span>
#include <string_view>

namespace orba {

struct AmateurBand {
  const char* name;  // "20m"
  float nominal;     // the band's everyday name in MHz: 14, 10.1, 3.5
  float low, high;   // edges, MHz (the widest of the three regions)
  // Usual frequency of each emission in the band, MHz; 0 where the band has
  // no such traffic (no telephony on 30 m, FM only on 10 m and 6 m).
  float CW, RT, TO, SS, AM, FM;
  float FT8, FT4, WSPR;
};

// 80 m to 6 m, from the lowest band up.
std::span<const AmateurBand> amateurBands();

// The band named "20m" (any case, "20" alone too) or by its nominal MHz
// ("14", "10.1"); null when there is none.
const AmateurBand* findBand(std::string_view name);

// The band holding a frequency in MHz, edges included; null when none does.
// The frequency is compared in the table's own type, so a typed edge
// (10.1, 5.3305, 24.99) is inside its band.
const AmateurBand* bandAt(double mhz);

// The usual frequency of an emission code (CW, RT, TO, SS, AM, FM, FT8, FT4,
// WSPR, any case, or a display form "  (CW)") in the band; 0 when the band
// carries no such emission or the code is unknown.
float usualFrequency(const AmateurBand& band, std::string_view emission);

}  // namespace orba
