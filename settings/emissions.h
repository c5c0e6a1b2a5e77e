// The emission table: one row per emission, one column per fact. The mode
// screen, the command line with its help and refusals, band openings, the
// map, dx and the JSON all read their emissions from here, so a new emission
// is one row.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "settings/amateur_bands.h"

namespace orba {

struct EmissionRow {
  const char* code;     // what --emission and the emission screen take: "SS"
  const char* name;     // what the headings and dx call it: "SSB"
  const char* display;  // EMCODE's display form, "  (SSB)"; "" where band openings do not offer it
  std::int16_t RBW;     // bandwidth, Hz
  // The rating: Good SN >= q, Fair SN >= q - p, Poor SN >= q - 2p, Closed
  // below (dB in RBW).
  double p, q;
  // Offered by band openings, at this place of the emission screen's list
  // (1 first); 0: only the map and dx rate it.
  int bandOpenings;
  // The usual frequency on each band of the band table, in its order, MHz;
  // 0 where the band has no such traffic.
  std::array<float, kBandCount> usual;
};

// Every emission: band openings' first, in the order the help lists them.
std::span<const EmissionRow> emissionTable();

// The emission of a code (any case; "SS", "ft8"); null when none has it.
const EmissionRow* emissionOfCode(std::string_view code);

// A band-openings emission by its exact two-letter code; null for any other.
const EmissionRow* bandOpeningsEmission(std::string_view code);

// The usual frequency of an emission in a band of the band table, MHz; 0
// when the band carries no such traffic.
float usualFrequency(const EmissionRow& emission, const AmateurBand& band);

// The emission of every command when none is given.
inline constexpr const char* kDefaultEmission = "SS";

// The code typed in capitals; the default when nothing was typed.
std::string emissionOrDefault(std::string_view typed);

// The codes as the help and refusals list them, "CW, RT, TO, SS, AM, FM,
// FT8, FT4 or WSPR"; of band openings only, "CW, RT, TO, SS, AM or FM".
std::string emissionCodes(bool bandOpeningsOnly = false);

// The help of an --emission option: "Emission CW, RT, ... or WSPR (default SS)".
std::string emissionHelp(bool bandOpeningsOnly = false);

}  // namespace orba
