// The words, marks and colours of results.
#include "report/result_text.h"

#include "settings/colours.h"
#include "text/number_format.h"

namespace orba {

// Turns ratings and chart values into short words, marks and colours. A closed status is settled
// first, then one above the MUF becomes a percentage, and only the rest reach the word table,
// indexed by a level of 0 to 3.
std::string statusText(const BandStatus& s) {
  if (s.closed) return "Closed";
  if (s.aboveMuf) {
    std::string t = freeNumberText(s.PP);
    return (s.PP < 10 ? " " + t : t) + "%";
  }
  static constexpr const char* kWord[] = {"", "Poor", "Fair", "Good"};
  return kWord[s.level];
}

std::string skipText(float FT, float CMUF, int16 SKIPKM) {
  // A frequency equal to CMUF still gets its skip distance.
  if (FT > CMUF) return " f over MUF";
  return freeNumberText(SKIPKM) + " km";
}

std::string lufText(int16 LUF, float MUF) {
  if (!lufBelowMuf(LUF, MUF)) return " ";
  std::string t = freeNumberText(LUF);
  return LUF <= 9 ? " " + t : t;
}

std::string eModeMark(ELayer layer) {
  switch (layer) {
    case ELayer::Most: return "E";
    case ELayer::Some: return "e";
    case ELayer::None: break;
  }
  return "";
}

int chartShadeColour(const ColourTable& C, char shade) {
  if (shade == '+' || (shade >= '5' && shade <= '9')) return C[Role::RatingHigh];
  if (shade == '3' || shade == '4') return C[Role::RatingMid];
  if (shade == '1' || shade == '2') return C[Role::RatingLow];
  // A '0' and any other character not matched above share this colour.
  return C[Role::RatingNone];
}

}  // namespace orba
