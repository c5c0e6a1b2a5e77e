// The amateur band table the maps, dx and the log reader choose among: each
// band's name, everyday frequency and edges. The usual frequency of each
// emission in each band is a column of the emission table.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace orba {

struct AmateurBand {
  const char* name;  // "20m"; "20" names it too
  float nominal;     // the band's everyday name in MHz: 14, 10.1, 3.5
  float low, high;   // edges, MHz (the widest of the three regions)
};

inline constexpr std::size_t kBandCount = 10;

// 80 m to 6 m, from the lowest band up.
std::span<const AmateurBand> amateurBands();

// The band's place in the table, 0 for the lowest.
std::size_t bandIndex(const AmateurBand& band);

// The table's range as the help and refusals give it: "80m to 6m".
std::string bandRange();

// Every band's name, "80m, 60m, ..., 6m".
std::string bandNames();

// The band named "20m" (any case, "20" alone too) or by its nominal MHz
// ("14", "10.1"); null when there is none.
const AmateurBand* findBand(std::string_view name);

// The band holding a frequency in MHz, edges included; null when none does.
// The frequency is compared in the table's own type, so a typed edge
// (10.1, 5.3305, 24.99) is inside its band.
const AmateurBand* bandAt(double mhz);

}  // namespace orba
