// The call-sign table and the resolver of calls.
#include "locations/callsign.h"

#include <algorithm>
#include <cerrno>
#include <set>
#include <sstream>
#include <string_view>

#include "files/file_io.h"
#include "locations/qth_list.h"
#include "text/text_helpers.h"

namespace orba {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return c >= 'A' && c <= 'Z'; }

// Reads the number inside a zone override: "(4)" or "[7]" at s[at].
int overrideNumber(const std::string& s, std::size_t at, char close) {
  int v = 0;
  std::size_t i = at + 1;
  for (; i < s.size() && isDigit(s[i]) && v < 100; ++i) v = v * 10 + (s[i] - '0');
  return i < s.size() && s[i] == close && i > at + 1 ? v : 0;
}

// One alias of the file: "=" for an exact call, the prefix or call, then
// any of (CQ) [ITU] <lat/lon> {continent} ~offset~.
struct Alias {
  bool exact = false;
  std::string pattern;
  int cq = 0, itu = 0;
};

Alias readAlias(const std::string& token) {
  Alias a;
  std::size_t i = 0;
  if (!token.empty() && token[0] == '=') {
    a.exact = true;
    i = 1;
  }
  const std::size_t overrides = std::min(token.find_first_of("([<{~", i), token.size());
  a.pattern = upper(token.substr(i, overrides - i));
  for (i = overrides; i < token.size(); ++i) {
    if (token[i] == '(') a.cq = overrideNumber(token, i, ')');
    if (token[i] == '[') a.itu = overrideNumber(token, i, ']');
  }
  return a;
}

bool patternChars(const std::string& p, bool slash) {
  if (p.empty()) return false;
  for (char c : p)
    if (!isDigit(c) && !isLetter(c) && !(slash && c == '/')) return false;
  return true;
}

bool readZone(const std::string& s, int& v) {
  if (s.empty() || s.size() > 3) return false;
  v = 0;
  for (char c : s) {
    if (!isDigit(c)) return false;
    v = v * 10 + (c - '0');
  }
  return true;
}

// The digit of a call's own area: the last digit that only letters follow
// ("G3ABC" 3, "3D2ABC" 2, "DL" none).
std::size_t areaDigitAt(const std::string& part) {
  for (std::size_t i = part.size(); i-- > 0;) {
    if (isDigit(part[i])) return i;
    if (!isLetter(part[i])) break;
  }
  return std::string::npos;
}

std::string letters(const std::string& prefix) {
  std::string s = prefix;
  while (!s.empty() && isDigit(s.back())) s.pop_back();
  return s;
}

// Suffixes that say how a station works, not where it is.
bool operatingSuffix(const std::string& s) {
  static const std::set<std::string> kSuffixes = {"P", "M", "QRP", "QRPP", "A", "LH", "J", "R", "B", "BCN"};
  return kSuffixes.count(s) > 0;
}

}  // namespace

CallTable makeCallTable(const CtyImport& cty, const std::vector<QthRecord>& locations,
                        std::vector<std::string>* leftOut) {
  CallTable t;
  std::set<std::string> held, entities;
  for (const auto& r : locations) held.insert(r.prefix);
  for (const auto& e : cty.entities)
    if (!e.prefix.empty()) entities.insert(e.prefix);
  auto note = [&](const std::string& what) {
    if (leftOut) leftOut->push_back(what);
  };
  for (const auto& e : cty.entities) {
    if (e.prefix.empty()) {
      note(e.primary + (e.primary[0] == '*' ? " is not a DXCC entity" : " has no location prefix"));
      continue;
    }
    if (!held.count(e.prefix)) {
      note(e.primary + " is not in the location list");
      continue;
    }
    if (e.primary.find('/') == std::string::npos && patternChars(e.primary, false))
      t.prefixes.emplace(e.primary, CallEntry{e.prefix, e.cq, e.itu});
    for (const auto& token : e.aliases) {
      Alias a = readAlias(token);
      if (!patternChars(a.pattern, a.exact)) continue;
      CallEntry entry{e.prefix, a.cq ? a.cq : e.cq, a.itu ? a.itu : e.itu};
      (a.exact ? t.calls : t.prefixes).emplace(a.pattern, entry);
    }
  }
  for (const auto& r : locations) {
    const std::string& p = r.prefix;
    if (p.size() < 2 || !isDigit(p.back()) || entities.count(p)) continue;
    auto owner = t.prefixes.find(p);
    if (owner == t.prefixes.end()) owner = t.prefixes.find(p.substr(0, p.size() - 1));
    if (owner != t.prefixes.end()) t.areas[owner->second.record].push_back(p);
  }
  return t;
}

std::string callTableText(const CallTable& t) {
  std::ostringstream out;
  out << "# Call-sign table, made by orbaqth --import-calls from the cty.dat country list\n"
         "# and the location list. PREFIX|RECORD|CQ|ITU, =CALL|RECORD|CQ|ITU for an exact\n"
         "# call, @RECORD|AREAS for the call areas of an entity record.\n";
  for (const auto& [record, areas] : t.areas) {
    out << "@" << record << "|";
    for (std::size_t i = 0; i < areas.size(); ++i) out << (i ? " " : "") << areas[i];
    out << "\n";
  }
  auto entries = [&](const std::unordered_map<std::string, CallEntry>& m, const char* mark) {
    std::vector<std::pair<std::string, CallEntry>> sorted(m.begin(), m.end());
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [pattern, e] : sorted)
      out << mark << pattern << "|" << e.record << "|" << e.cq << "|" << e.itu << "\n";
  };
  entries(t.prefixes, "");
  entries(t.calls, "=");
  return out.str();
}

bool parseCallTable(const std::string& text, CallTable& t, std::string& error) {
  t.prefixes.reserve(t.prefixes.size() + text.size() / 64);
  t.calls.reserve(t.calls.size() + text.size() / 24);
  int n = 0;
  for (std::size_t from = 0; from < text.size();) {
    auto end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + from, end - from);
    from = end + 1;
    ++n;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(n) + ": " + why;
      return false;
    };
    const std::vector<std::string> f = split(line, '|');
    if (line[0] == '@') {
      if (f.size() != 2 || !validPrefix(f[0].substr(1))) return fail("expected @RECORD|AREAS");
      auto& areas = t.areas[f[0].substr(1)];
      for (const auto& a : split(f[1], ' ')) {
        if (a.empty()) continue;
        if (!validPrefix(a)) return fail("an area must be a prefix of 1 to 4 letters and digits: " + quotable(a));
        areas.push_back(a);
      }
      continue;
    }
    const bool exact = line[0] == '=';
    CallEntry e;
    const std::string pattern = exact ? f[0].substr(1) : f[0];
    if (f.size() != 4 || !patternChars(pattern, exact) || !validPrefix(f[1]) || !readZone(f[2], e.cq) ||
        !readZone(f[3], e.itu))
      return fail("expected PREFIX|RECORD|CQ|ITU");
    e.record = f[1];
    (exact ? t.calls : t.prefixes).emplace(pattern, e);
  }
  return true;
}

// The delivered table is some 300 kB; a table of every call ever listed would
// not reach this.
constexpr std::size_t kCallTableLimit = 8u << 20;

bool loadCallTable(const std::string& path, CallTable& t, std::string& error, bool* missing) {
  if (missing) *missing = false;
  std::string text;
  if (const FileStatus read = readFile(path, kCallTableLimit, text); !read) {
    const int e = read.systemError;
    const bool refused = e == kNotRegularFile || e == kFileTooLarge || e == EISDIR;
    if (missing && !refused) *missing = true;
    error = refused ? read.message : path + " cannot be opened";
    return false;
  }
  if (!parseCallTable(text, t, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

namespace {

// The call in capitals, the blanks around it gone; false, with the reason in
// error, when it is no call sign (a blank inside it, "K1 ABC", or a character
// other than letters, digits and '/', or too long).
bool cleanCall(const std::string& text, std::string& call, std::string& error) {
  constexpr std::string_view kBlanks = " \t\n\v\f\r";
  call = upper(trim(text, kBlanks));
  if (call.find_first_of(kBlanks) != std::string::npos) {
    error = "\"" + quotable(text) + "\" is not a call sign (a blank inside it)";
    return false;
  }
  if (!patternChars(call, true) || call.size() > 20) {
    error = "\"" + quotable(text) + "\" is not a call sign (letters, digits and '/')";
    return false;
  }
  return true;
}

// The part of a portable call that says where the station is, the call-area
// digit a digit suffix gives (0 for none), and what makes the call unplaceable
// by its prefix (empty for nothing).
struct CallParts {
  std::string part;
  char digit = 0;
  std::string problem;
};

// The portable forms: operating suffixes go, a digit suffix names the call
// area, and of two parts the shorter says where the station is.
CallParts portableParts(const std::string& call, const std::string& text) {
  CallParts out;
  std::vector<std::string> parts = split(call, '/');
  for (const auto& p : parts)
    if (p.empty()) out.problem = "\"" + quotable(text) + "\" is not a call sign (an empty part between the '/')";
  if (parts.size() > 1 && (parts.back() == "MM" || parts.back() == "AM")) {
    if (out.problem.empty())
      out.problem = call + " is a maritime or aeronautical mobile station, which has no country; give its position";
    parts.pop_back();
  }
  // A suffix of two or more digits (ON4CB/70, a special event's) names no
  // call area, which is one digit: it goes as an operating suffix does.
  const auto allDigits = [](const std::string& p) { return std::all_of(p.begin(), p.end(), isDigit); };
  while (parts.size() > 1 && (operatingSuffix(parts.back()) || (parts.back().size() > 1 && allDigits(parts.back()))))
    parts.pop_back();
  if (parts.size() > 1 && parts.back().size() == 1 && isDigit(parts.back()[0])) {
    out.digit = parts.back()[0];
    parts.pop_back();
  }
  if (out.problem.empty() && parts.size() > 2)
    out.problem = "\"" + quotable(text) + "\" is not a call sign (too many parts between '/')";
  out.part = parts.size() == 2 && parts[1].size() < parts[0].size() ? parts[1] : parts[0];
  // W1AW/6 is placed as W6AW would be.
  if (const auto at = areaDigitAt(out.part); out.digit && at != std::string::npos) out.part[at] = out.digit;
  return out;
}

// The table's entry for the call: the exact call's, else that of the longest
// prefix of part; null, with the reason in error, for none.
const CallEntry* tableEntry(const CallTable& t, const std::string& call, const CallParts& parts, CallPlace& place,
                            std::string& error) {
  const CallEntry* entry = nullptr;
  if (auto exact = t.calls.find(call); exact != t.calls.end()) {
    entry = &exact->second;
    place.matched = "=" + call;
  } else if (!parts.problem.empty()) {
    error = parts.problem;
    return nullptr;
  } else {
    for (std::size_t n = parts.part.size(); n > 0 && !entry; --n) {
      auto found = t.prefixes.find(parts.part.substr(0, n));
      if (found != t.prefixes.end()) {
        entry = &found->second;
        place.matched = found->first;
      }
    }
  }
  if (!entry) error = "no entry of the country list matches " + call;
  return entry;
}

// The call area of the entity that the digit (the suffix's, else the call's
// own) names: the one part begins with, else the one with the entity's letters,
// else the first with that digit.
void placeArea(const CallTable& t, const CallEntry& entry, const std::string& part, char digit, CallPlace& place) {
  if (const auto at = areaDigitAt(part); !digit && at != std::string::npos) digit = part[at];
  auto areas = t.areas.find(entry.record);
  if (digit && areas != t.areas.end()) {
    const std::string* first = nullptr;
    const std::string* same = nullptr;
    for (const auto& a : areas->second) {
      if (a.back() != digit) continue;
      if (!first) first = &a;
      if (part.compare(0, a.size(), a) == 0) {
        place.area = a;
        break;
      }
      if (!same && letters(a) == letters(entry.record)) same = &a;
    }
    if (place.area.empty()) place.area = same ? *same : first ? *first : "";
  }
}

}  // namespace

bool resolveCall(const CallTable& t, const std::string& text, CallPlace& place, std::string& error) {
  std::string call;
  if (!cleanCall(text, call, error)) return false;
  place = CallPlace{};
  place.call = call;
  const CallParts parts = portableParts(call, text);
  const CallEntry* entry = tableEntry(t, call, parts, place, error);
  if (!entry) return false;
  place.entity = entry->record;
  place.cq = entry->cq;
  place.itu = entry->itu;
  placeArea(t, *entry, parts.part, parts.digit, place);
  return true;
}

std::string callAreaIn(const CallTable& table, const std::string& entity, const std::string& text) {
  std::string call, error;
  if (!cleanCall(text, call, error)) return "";
  const CallParts parts = portableParts(call, text);
  CallPlace place;
  placeArea(table, CallEntry{entity, 0, 0}, parts.part, parts.digit, place);
  return place.area;
}

QthSearch locateCall(const CallPlace& place, const std::string& qthPath) {
  QthSearch found;
  if (!place.area.empty()) {
    found = qthSearch(qthPath, place.area);
    if (!found.result || (found.matched && placeOnEarth(found.record))) return found;
  }
  return qthSearch(qthPath, place.entity);
}

}  // namespace orba
