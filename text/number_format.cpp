// Number formats: the free format of every displayed number and "   ##.#".
#include "text/number_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orba {

namespace {
thread_local long nonFinite = 0;

// Strips trailing zeros of a fraction, the point if nothing follows it, and
// the zero before the point of a value below 1.
std::string tidy(const std::string& s) {
  auto e = s.find('E');
  std::string exp = e == std::string::npos ? "" : s.substr(e);
  std::string mant = s.substr(0, e);
  if (mant.find('.') != std::string::npos) {
    while (!mant.empty() && mant.back() == '0') mant.pop_back();
    if (!mant.empty() && mant.back() == '.') mant.pop_back();
  }
  if (mant.rfind("0.", 0) == 0) mant.erase(0, 1);
  if (mant.rfind("-0.", 0) == 0) mant.erase(1, 1);
  if (mant.empty() || mant == "-") mant += "0";
  return mant + exp;
}
}  // namespace

long nonFiniteFormatted() { return nonFinite; }

std::string numberText(double v) {
  if (!std::isfinite(v)) ++nonFinite;
  if (std::isnan(v)) return "0";  // never shown: the engine keeps its values finite
  if (std::isinf(v)) return v > 0 ? "1.701412E+38" : "-1.701412E+38";
  if (v == 0) return "0";
  // Round to 7 significant digits first, then decide on the notation.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6E", v);
  double rounded = std::strtod(buf, nullptr);
  int exp10 = std::atoi(std::strchr(buf, 'E') + 1);
  if (exp10 >= 7 || exp10 < -7) {
    std::string s = buf;  // d.ddddddE+XX
    auto e = s.find('E');
    std::string mant = s.substr(0, e);
    while (mant.back() == '0') mant.pop_back();
    if (mant.back() == '.') mant.pop_back();
    char ex[16];
    std::snprintf(ex, sizeof ex, "E%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
    return mant + ex;
  }
  int decimals = 6 - exp10;
  if (decimals < 0) decimals = 0;
  std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded);
  return tidy(buf);
}

std::string freeNumberText(double v) {
  std::string t = numberText(v);
  return t[0] == '-' ? t : " " + t;
}

std::string freeNumber(double v) { return freeNumberText(v) + " "; }

std::string fixed41(double v) {
  if (!std::isfinite(v)) ++nonFinite;
  double r = std::floor(std::fabs(v) * 10 + 0.5) / 10;
  if (v < 0 && r != 0) r = -r;
  char buf[32];
  std::snprintf(buf, sizeof buf, "   %4.1f", r);
  return buf;
}

}  // namespace orba
