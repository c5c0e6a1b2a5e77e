// Reading the cty.dat country list into location records.
#include "locations/cty_import.h"

#include <cctype>
#include <set>
#include <sstream>
#include <utility>

#include "locations/qth_list.h"
#include "text/text_helpers.h"

namespace orba {

namespace {

// Turns country-list text, or the program's own text list, into location records. importLocations
// picks the reader from the first meaningful line. parseCtyDat then walks the text one entity at a
// time: it cuts out eight header fields, has locationPrefix and fitName shape the prefix and the
// name, and reads what follows as aliases. An entity goes to the records or, when it gets no
// prefix of its own, to the skipped list, and in both cases to the entity table.
constexpr std::size_t kNameWidth = 24;

// The blanks around a field, which may run over lines; any other byte is the field's.
constexpr std::string_view kBlanks = " \t\r\n";

// An empty field gives 0, and so does one with a sign, blank or letter. The v > 99 test comes
// before the next digit is added, so v stays below 1000 and a long field cannot overflow.
int zoneNumber(const std::string& s) {
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9' || v > 99) return 0;
    v = v * 10 + (c - '0');
  }
  return v;
}

// The location prefix of a cty.dat primary prefix, or empty when the entity
// is left out (see the header).
std::string locationPrefix(const std::string& primary) {
  if (primary.empty() || primary[0] == '*') return "";
  std::string p = primary;
  auto slash = p.find('/');
  // Only the slash goes, so "VP8/g" becomes "VP8g" here and "VP8G" after upper.
  if (slash != std::string::npos) p = p.substr(0, slash) + p.substr(slash + 1);
  p = upper(p);
  return validPrefix(p) ? p : "";
}

// Abbreviations used when a name does not fit; each word is replaced whole.
constexpr std::pair<const char*, const char*> kAbbreviations[] = {
    {"Islands", "Is."}, {"Island", "I."},       {"Republic", "Rep."},   {"Democratic", "Dem."}, {"Saint", "St."},
    {"Mount", "Mt."},   {"North", "N."},        {"South", "S."},        {"East", "E."},         {"West", "W."},
    {"Central", "C."},  {"Federation", "Fed."}, {"Territory", "Terr."}, {"and", "&"},
};

std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> w;
  std::istringstream in(s);
  std::string x;
  while (in >> x) w.push_back(x);
  return w;
}

std::string join(const std::vector<std::string>& w) {
  std::string s;
  for (const auto& x : w) s += (s.empty() ? "" : " ") + x;
  return s;
}

}  // namespace

std::string fitName(const std::string& name) {
  std::string clean;
  for (char ch : name) {
    auto c = static_cast<unsigned char>(ch);
    clean += c < 32 ? ' ' : c > 126 ? '?' : char(c);
  }
  std::vector<std::string> w = words(clean);
  std::string s = join(w);
  if (s.size() <= kNameWidth) return s;
  // "Democratic Republic of the Congo" (32 characters) becomes "Dem. Rep. of the Congo" (22) and
  // fits.
  for (auto& x : w)
    for (auto [word, abbreviation] : kAbbreviations)
      if (x == word) x = abbreviation;
  s = join(w);
  if (s.size() <= kNameWidth) return s;
  // The search starts at index 24, the 25th character, so a word that ends exactly at 24 is kept
  // whole.
  auto cut = s.rfind(' ', kNameWidth);
  return cut == std::string::npos || cut == 0 ? s.substr(0, kNameWidth) : s.substr(0, cut);
}

bool parseCtyDat(const std::string& text, CtyImport& out, std::string& error) {
  std::set<std::string> taken;
  std::size_t pos = 0;
  int line = 1;
  // The only place pos moves, so line stays the line of pos.
  auto advance = [&](std::size_t to) {
    for (; pos < to; ++pos)
      if (text[pos] == '\n') ++line;
  };
  while (true) {
    auto start = text.find_first_not_of(kBlanks, pos);
    if (start == std::string::npos) break;
    advance(start);
    const int headerLine = line;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(headerLine) + ": " + why;
      return false;
    };
    auto end = text.find(';', pos);
    if (end == std::string::npos) return fail("entity not ended by ';'");
    std::string entityText = text.substr(pos, end - pos);
    std::vector<std::string> field;
    std::size_t f = 0;
    for (int i = 0; i < 8; ++i) {
      auto colon = entityText.find(':', f);
      if (colon == std::string::npos) break;
      field.push_back(trim(std::string_view(entityText).substr(f, colon - f), kBlanks));
      // After the eighth field f stands just behind its colon, where the aliases begin.
      f = colon + 1;
    }
    if (field.size() != 8) return fail("expected eight fields ended by ':'");
    const std::string& primary = field[7];
    QthRecord r;
    if (!readDegrees(field[4], 90, r.lat)) return fail("latitude must be -90 to 90: " + field[4]);
    if (!readDegrees(field[5], 180, r.lon)) return fail("longitude must be -180 to 180: " + field[5]);
    if (primary.empty()) return fail("no primary prefix");
    r.prefix = locationPrefix(primary);
    r.name = fitName(field[0]);
    CtyEntity entity{primary, r.prefix, zoneNumber(field[1]), zoneNumber(field[2]), headerLine, {}};
    // An empty prefix is tested first and so never enters taken; insert reports false for a prefix
    // an earlier entity holds.
    if (r.prefix.empty() || !taken.insert(r.prefix).second) {
      out.skipped.push_back(primary + " " + r.name);
      entity.prefix.clear();
    } else {
      out.records.push_back(r);
    }
    std::string alias;
    for (std::size_t i = f; i <= entityText.size(); ++i) {
      // A comma is supplied past the end, so the last alias is stored like the others.
      const char c = i < entityText.size() ? entityText[i] : ',';
      if (c == ',') {
        if (!alias.empty()) entity.aliases.push_back(alias);
        alias.clear();
      } else if (!std::isspace(static_cast<unsigned char>(c))) {
        alias += c;
      }
    }
    out.entities.push_back(std::move(entity));
    advance(end + 1);
  }
  return true;
}

bool looksLikeCtyDat(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::string t = trim(line, kBlanks);
    if (t.empty() || t[0] == '#') continue;
    return t.find('|') == std::string::npos && t.find(':') != std::string::npos;
  }
  return false;
}

bool importLocations(const std::string& text, std::vector<QthRecord>& records, std::string& error) {
  if (!looksLikeCtyDat(text)) return parseQthList(text, records, error);
  CtyImport cty;
  // Parsed into a local, so a malformed entity leaves records as they were.
  if (!parseCtyDat(text, cty, error)) return false;
  records.insert(records.end(), cty.records.begin(), cty.records.end());
  return true;
}

}  // namespace orba
