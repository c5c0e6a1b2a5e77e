/*
 * Folds case, strips trailing spaces and parses numbers, all independent of the locale.
 */
#include "text/text_helpers.h"

#include <charconv>
#include <cmath>

namespace orba {

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

std::string trimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool readNumber(const std::string& text, double& v) {
  if (text.empty()) return false;
  // from_chars rejects a leading plus, so step past it.
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);
  auto [end, ec] = std::from_chars(first, text.data() + text.size(), v);
  // "12x" stops with end short of the text's end; "inf" and "nan" parse but are not finite.
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(v);
}

}  // namespace orba
