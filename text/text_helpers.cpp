/*
 * These helpers work on text byte by byte: they change case, pad, trim, split, read numbers and
 * escape text for messages. They share no state, and a result comes back as a new string, a list
 * or a success flag with the value in a reference. The strict readers demand that the number end
 * where the text ends, while leadingNumber picks out a prefix and ignores the rest. splitList is
 * built from split and trim, and quotable relies on textCharacter for bytes from 0x80 up.
 */
#include "text/text_helpers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace orba {

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

std::string trimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string fixedWidth(std::string s, std::size_t width) {
  s.resize(width, ' ');
  return s;
}

std::string rightAligned(const std::string& s, std::size_t width) {
  // The size test comes first because width - s.size() is unsigned and would wrap to a huge count
  // for a longer text.
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::string fixedDecimals(double v, int decimals) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

namespace {
// Without the cast, bytes from 0x80 up would be negative where char is signed, and trim would eat
// UTF-8 letters.
bool blankOrControl(char c) { return static_cast<unsigned char>(c) <= 32 || c == 127; }
}  // namespace

std::string trim(std::string_view s) {
  while (!s.empty() && blankOrControl(s.front())) s.remove_prefix(1);
  while (!s.empty() && blankOrControl(s.back())) s.remove_suffix(1);
  return std::string(s);
}

std::string trim(std::string_view s, std::string_view blanks) {
  const auto b = s.find_first_not_of(blanks);
  // A text of blanks alone must leave here, since the length below needs a byte that is kept. For
  // " ab " b is 1 and the last kept byte 2, so the length is 2.
  if (b == std::string_view::npos) return "";
  return std::string(s.substr(b, s.find_last_not_of(blanks) - b + 1));
}

std::vector<std::string> split(std::string_view s, char by) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    const auto at = s.find(by, from);
    parts.emplace_back(s.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return parts;
    from = at + 1;
  }
}

std::vector<std::string> splitList(std::string_view text) {
  std::vector<std::string> items;
  for (const std::string& part : split(text, ','))
    if (std::string item = trim(part, " \t"); !item.empty()) items.push_back(std::move(item));
  return items;
}

bool readNumber(std::string_view text, double& v) {
  // from_chars takes no leading "+", so it is skipped by hand below; "+-5" would then pass as -5
  // if not refused here.
  if (text.empty() || (text.size() > 1 && text[0] == '+' && (text[1] == '+' || text[1] == '-'))) return false;
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);
  auto [end, ec] = std::from_chars(first, text.data() + text.size(), v);
  // The end test refuses "12x", and isfinite refuses the "inf" and "nan" that from_chars accepts.
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(v);
}

double leadingNumber(std::string_view text, bool exponent) {
  const auto digit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool digits = false;
  for (; digit(i); ++i) digits = true;
  if (i < text.size() && text[i] == '.')
    for (++i; digit(i); ++i) digits = true;
  if (!digits) return 0;
  // The copy ends strtod's reading where the scan ended, so "1E3" without exponent stays 1.
  std::string number(text.substr(start, i - start));
  if (exponent && i < text.size() && std::string_view("EeDd").find(text[i]) != std::string_view::npos) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    const std::size_t expDigits = j;
    while (digit(j)) ++j;
    // The letter is replaced by E because strtod knows no D: "1.5D3" becomes "1.5E3", 1500. With
    // no digits after it, as in "2E+", the exponent is dropped and 2 remains.
    if (j > expDigits) number += "E" + std::string(text.substr(i + 1, j - i - 1));
  }
  // strtod, not the whole-text reader: a number past a double is VAL's infinity.
  return std::strtod(number.c_str(), nullptr);
}

bool readWhole(std::string_view text, int& v) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // "12a" fails here with v already set to 12, so v counts only when the result is true.
  return ec == std::errc() && end == text.data() + text.size();
}

namespace {

// The length of the well-formed UTF-8 character at s[i] that is text (no C1
// control, no surrogate, no overlong form), or 0.
std::size_t textCharacter(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  // The bounds test precedes the read, so a character cut off by the end of the text yields 0.
  const auto follows = [&](std::size_t k) { return i + k < s.size() && (b(k) & 0xC0) == 0x80; };
  const unsigned char c = b(0);
  if (c >= 0xC2 && c <= 0xDF && follows(1)) return c == 0xC2 && b(1) < 0xA0 ? 0 : 2;  // U+0080..U+009F: C1
  if (c >= 0xE0 && c <= 0xEF && follows(1) && follows(2)) {
    // After E0 a second byte below A0 is overlong; after ED one from A0 up is a surrogate.
    if ((c == 0xE0 && b(1) < 0xA0) || (c == 0xED && b(1) >= 0xA0)) return 0;
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4 && follows(1) && follows(2) && follows(3)) {
    // After F0 a second byte below 90 is overlong; after F4 one from 90 up lies past U+10FFFF.
    if ((c == 0xF0 && b(1) < 0x90) || (c == 0xF4 && b(1) >= 0x90)) return 0;
    return 4;
  }
  return 0;
}

}  // namespace

std::string quotable(std::string_view text, std::size_t limit) {
  static const char* const kHex = "0123456789abcdef";
  std::string out;
  std::size_t i = 0;
  // The limit is tested only where a character starts, so a three-byte one at 63 is still copied
  // whole under a limit of 64.
  while (i < text.size() && i < limit) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 32 && c < 127) {
      out += char(c);
      ++i;
      continue;
    }
    if (const std::size_t n = c >= 0x80 ? textCharacter(text, i) : 0; n > 0) {
      out.append(text.substr(i, n));
      i += n;
      continue;
    }
    // One byte is escaped at a time, and the bytes after a broken lead byte are judged afresh.
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
    ++i;
  }
  if (i < text.size()) out += "...";
  return out;
}

}  // namespace orba
