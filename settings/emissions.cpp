// The emission table and the lookups of its rows.
#include "settings/emissions.h"

#include <algorithm>
#include <string>
#include <vector>

#include "text/text_helpers.h"
#include "text/word_list.h"

namespace orba {

namespace {
// One row per emission. RBW in Hz, the rating's margin step p and required
// SNR q in dB within RBW; "BO" the place on the emission screen's list of
// band openings (0: not offered there); then the usual frequency on each band
// of the band table (80m, 60m, 40m, 30m, 20m, 17m, 15m, 12m, 10m, 6m) in MHz,
// where each kind of traffic is commonly found (the band plans and the
// digital-mode conventions), kept to the three decimals a typed frequency
// keeps; 0 where the band has none (no telephony on 30 m, FM only on 10 m
// and 6 m).
//
// The digital modes are measured in 2500 Hz as their decoders report SNR. q
// is the published decode threshold of each (FT8 -21 dB, FT4 -17.5 dB, WSPR
// -28 dB): a median SNR there decodes about half the time, so it is Good.
// The step p is 5 dB, as for the other data emissions (RTTY, TOR): a path
// 5 dB below the threshold still decodes on its upward fades (Fair), 10 dB
// below now and then (Poor); further down it is Closed.
// clang-format off
constexpr EmissionRow kEmissions[] = {
    // code   name    display     RBW    p   q      BO
    {"CW",   "CW",   "  (CW)",   250,   10, 15,    1,
     {3.530f, 5.352f, 7.030f, 10.110f, 14.030f, 18.080f, 21.030f, 24.900f, 28.030f, 50.090f}},
    {"RT",   "RTTY", "  (RTTY)", 500,   5,  24,    4,
     {3.580f, 5.354f, 7.040f, 10.140f, 14.080f, 18.100f, 21.080f, 24.920f, 28.080f, 50.300f}},
    {"TO",   "TOR",  "  (TOR)",  500,   5,  15,    5,
     {3.585f, 5.354f, 7.045f, 10.145f, 14.100f, 18.105f, 21.100f, 24.925f, 28.120f, 50.305f}},
    {"SS",   "SSB",  "  (SSB)",  2500,  10, 30,    2,
     {3.750f, 5.360f, 7.150f, 0,       14.250f, 18.140f, 21.300f, 24.950f, 28.400f, 50.150f}},
    {"AM",   "AM",   "  (AM)",   6000,  10, 33,    3,
     {3.885f, 0,      7.160f, 0,       14.286f, 18.150f, 21.425f, 24.950f, 29.000f, 50.400f}},
    {"FM",   "FM",   "  (FM)",   15000, 5,  20,    6,
     {0,      0,      0,      0,       0,       0,       0,       0,       29.600f, 51.510f}},
    {"FT8",  "FT8",  "",         2500,  5,  -21,   0,
     {3.573f, 5.357f, 7.074f, 10.136f, 14.074f, 18.100f, 21.074f, 24.915f, 28.074f, 50.313f}},
    {"FT4",  "FT4",  "",         2500,  5,  -17.5, 0,
     {3.575f, 0,      7.047f, 10.140f, 14.080f, 18.104f, 21.140f, 24.919f, 28.180f, 50.318f}},
    {"WSPR", "WSPR", "",         2500,  5,  -28,   0,
     {3.568f, 5.364f, 7.038f, 10.138f, 14.095f, 18.104f, 21.094f, 24.924f, 28.124f, 50.293f}},
};
// clang-format on

}  // namespace

std::span<const EmissionRow> emissionTable() { return kEmissions; }

const EmissionRow* emissionOfCode(std::string_view code) {
  const std::string c = upper(std::string(code));
  for (const EmissionRow& e : kEmissions)
    if (c == e.code) return &e;
  return nullptr;
}

const EmissionRow* bandOpeningsEmission(std::string_view code) {
  for (const EmissionRow& e : kEmissions)
    if (e.bandOpenings > 0 && code == e.code) return &e;
  return nullptr;
}

float usualFrequency(const EmissionRow& emission, const AmateurBand& band) { return emission.usual[bandIndex(band)]; }

std::string emissionOrDefault(std::string_view typed) {
  return typed.empty() ? kDefaultEmission : upper(std::string(typed));
}

std::string emissionCodes(bool bandOpeningsOnly) {
  std::vector<std::string> codes;
  for (const EmissionRow& e : kEmissions)
    if (!bandOpeningsOnly || e.bandOpenings > 0) codes.emplace_back(e.code);
  return choiceList(codes);
}

std::string emissionHelp(bool bandOpeningsOnly) {
  return "Emission " + emissionCodes(bandOpeningsOnly) + " (default " + kDefaultEmission + ")";
}

}  // namespace orba
