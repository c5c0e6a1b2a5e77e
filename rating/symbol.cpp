/*
 * Turns signal figures into a rating and its character code: each rule scales its own input, both
 * share ratingCharacter, and only the chart rule can add the multipath mark.
 */
#include "rating/symbol.h"

#include <cmath>

namespace orba {

int16 ratingCharacter(int16 SR) {
  if (SR < -1) return kUnrated;
  if (SR < 0) return kBelowZero;
  if (SR > 9) return kAboveNine;
  return int16('0' + SR);
}

PointSymbol chartSymbol(const Work& w, const Params& p) {
  const double x = p.presentation() == Presentation::SignalChart ? double(w.SS) + 127 : double(w.SN);
  PointSymbol s;
  s.SR = p.PVAR == kPvarSUnits ? CINT(x / 6) : CINT(x / 10);
  s.DX = ratingCharacter(s.SR);
  // Marked, '+' becomes 143 and '0' 148, both above kMultipathShown.
  if (std::fabs(double(w.SS1) - w.SS2) < 10) s.DX = int16(s.DX + kMultipathMark);
  return s;
}

PointSymbol passSymbol(float SN, int16 PVAR) {
  PointSymbol s;
  s.SR = CINT(double(SN) / (PVAR < 51 ? 6 : 10));
  s.DX = ratingCharacter(s.SR);
  return s;
}

}  // namespace orba
