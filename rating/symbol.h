// The two rating rules, side by side. They differ on purpose, and differ only
// for the trace variants of PVAR (1 and 2):
// - a chart point (chartSymbol, the rule the two-path step is handed) is rated
//   by the signal or the SNR, in 6 dB units only when PVAR is 0, else 10 dB;
// - a single-calculation pass (passSymbol) is rated by its SNR, in 6 dB units
//   for every PVAR below 51, else 10 dB.
// Both turn the rating into the same characters.
#pragma once

#include "engine/engine.h"

namespace orba {

// The chart's characters of a rating SR.
inline constexpr char kBelowZero = '.';  // SR -1
inline constexpr char kAboveNine = '+';  // SR 10 and more
inline constexpr char kUnrated = ' ';    // SR -2 and less
// Added to DX when the two paths' signals lie within 10 dB of each other.
inline constexpr int16 kMultipathMark = 100;
// DX above this shows the multipath mark: a marked character other than the
// blank (32 + 100 = 132 is a marked blank, which shows no mark).
inline constexpr int16 kMultipathShown = 140;

// '0' + SR for 0..9, else the characters above.
int16 ratingCharacter(int16 SR);

// Chart rule: SR from SS + 127 dB (presentation "S") or SN, in 6 dB units when
// PVAR is 0, else 10 dB; DX its character, plus kMultipathMark when SS1 and
// SS2 lie within 10 dB.
PointSymbol chartSymbol(const Work& w, const Params& p);

// Single-calculation rule: SR from the pass's SN, in 6 dB units when
// PVAR < 51, else 10 dB; DX its character, never marked.
PointSymbol passSymbol(float SN, int16 PVAR);

}  // namespace orba
