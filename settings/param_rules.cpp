// The zone codes and the printed form of a limit.
#include "settings/param_rules.h"

#include <charconv>

namespace orba {

bool isZoneCode(const std::string& z) {
  if (z.size() == 1) return kZoneCharacters.find(z[0]) != std::string_view::npos;
  return z.size() == 3 && z[0] == 'V' && z[1] == 'E' && z[2] >= kZoneVeFirst && z[2] <= kZoneVeLast;
}

std::string limitText(double v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, float(v), std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

}  // namespace orba
