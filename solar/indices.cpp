// Readers of the bulletin and the two JSON products.
#include "solar/indices.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <regex>
#include <string_view>

#include "settings/param_rules.h"
#include "text/text_helpers.h"

namespace orba {

namespace {

using Json = nlohmann::json;

SolarRead failed(std::string message) {
  SolarRead r;
  r.message = std::move(message);
  return r;
}

// Round half to even, as every value the program stores as a whole number.
int wholeOf(double v) { return int(std::nearbyint(v)); }

std::string numberText(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Empty when the value is in range, else the refusal.
// The accepted ranges are those of the prediction's own settings.
std::string outOfRange(const char* what, double v, const ParamRule& rule) {
  if (std::isfinite(v) && rule.holds(v)) return "";
  return std::string(what) + " " + numberText(v) + " is outside the accepted " + numberText(rule.low) + " to " +
         numberText(rule.high);
}

// A JSON number, or a string that reads wholly as one ("1.29e+002").
std::optional<double> numberOf(const Json& v) {
  if (v.is_number()) return v.get<double>();
  if (!v.is_string()) return std::nullopt;
  double d = 0;
  if (!readNumber(v.get<std::string>(), d)) return std::nullopt;
  return d;
}

// Products nest two levels; anything deeper than this is no product, and is
// refused before the parser builds it (or anything walks it).
constexpr int kMaxJsonDepth = 16;

bool nestedTooDeeply(const std::string& text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

std::optional<Json> parseJson(const std::string& text, std::string& message) {
  if (nestedTooDeeply(text)) {
    message = "JSON is nested too deeply";
    return std::nullopt;
  }
  try {
    return Json::parse(text);
  } catch (const Json::out_of_range&) { message = "JSON holds a number out of range"; } catch (const Json::exception&) {
    message = "JSON is damaged or cut short";
  }
  return std::nullopt;
}

// True when an object of j has the key, or a string of j is it (a header row).
bool mentions(const Json& j, const std::string& key) {
  if (j.is_string()) return j.get_ref<const std::string&>() == key;
  if (j.is_object() && j.contains(key)) return true;
  if (j.is_structured())
    for (const Json& v : j)
      if (mentions(v, key)) return true;
  return false;
}

bool looksLikeHtml(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (i < text.size() && text[i] == '<') return true;
  const std::string head = lower(text.substr(0, 512));
  return head.find("<html") != std::string::npos || head.find("<!doctype") != std::string::npos;
}

const char* kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};

}  // namespace

std::optional<std::time_t> utcTime(const std::string& text) {
  static const std::regex form(R"(^\s*(\d{4})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2})(:(\d{2})(\.\d+)?)?Z?\s*$)");
  // The matcher recurses for each character: a time is some twenty of them.
  if (text.size() > 64) return std::nullopt;
  std::smatch m;
  if (!std::regex_match(text, m, form)) return std::nullopt;
  std::tm tm{};
  tm.tm_year = std::stoi(m[1]) - 1900;
  tm.tm_mon = std::stoi(m[2]) - 1;
  tm.tm_mday = std::stoi(m[3]);
  tm.tm_hour = std::stoi(m[4]);
  tm.tm_min = std::stoi(m[5]);
  tm.tm_sec = m[7].matched ? std::stoi(m[7]) : 0;
  if (tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 || tm.tm_min > 59) return std::nullopt;
  return timegm(&tm);
}

std::string utcText(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[40];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M UTC", &tm);
  return buf;
}

std::string ageText(double seconds) {
  if (seconds < 0) seconds = 0;
  const long minutes = long(seconds / 60);
  if (minutes < 60) return std::to_string(minutes) + " min";
  const long hours = minutes / 60;
  if (hours < 48) return std::to_string(hours) + " h";
  return std::to_string(hours / 24) + " days";
}

std::string issuedAgoText(double seconds) {
  if (seconds <= -60) return ageText(-seconds) + " after this computer's clock";
  return ageText(seconds) + " ago";
}

namespace {

// A cursor over the bulletin in lower case, each step reading forward only:
// the bulletin is scanned in one pass per phrase, without a pattern that
// could backtrack (or recurse) over a long run of blanks or digits.
struct Cursor {
  const std::string& text;
  std::size_t at;
  bool ok = true;

  bool more() const { return ok && at < text.size(); }
  char peek() const { return at < text.size() ? text[at] : '\0'; }
  static bool blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
  static bool digit(char c) { return c >= '0' && c <= '9'; }
  static bool letter(char c) { return c >= 'a' && c <= 'z'; }

  Cursor& word(std::string_view w) {
    ok = ok && text.compare(at, w.size(), w) == 0;
    if (ok) at += w.size();
    return *this;
  }
  // Blanks: at least one when needed.
  Cursor& blanks(bool needed = true) {
    const std::size_t from = at;
    while (ok && blank(peek())) ++at;
    ok = ok && (!needed || at > from);
    return *this;
  }
  // From low to high digits (as many as there are when high is 0), into out.
  Cursor& digits(std::size_t low, std::size_t high, std::string* out = nullptr) {
    const std::size_t from = at;
    while (ok && digit(peek()) && (high == 0 || at - from < high)) ++at;
    ok = ok && at - from >= low;
    if (ok && out) *out = text.substr(from, at - from);
    return *this;
  }
  Cursor& letters(std::string* out) {
    const std::size_t from = at;
    while (ok && letter(peek())) ++at;
    ok = ok && at > from;
    if (ok) *out = text.substr(from, at - from);
    return *this;
  }
  // A value: digits with an optional fraction, that counts only when a blank,
  // a full stop or a comma follows it (so a bulletin cut inside a number
  // reads as missing that line).
  Cursor& value(std::string* out) {
    std::string whole;
    digits(1, 0, &whole);
    if (!ok) return *this;
    auto ends = [&](std::size_t i) { return i < text.size() && (blank(text[i]) || text[i] == '.' || text[i] == ','); };
    std::size_t i = at;
    if (i < text.size() && text[i] == '.' && i + 1 < text.size() && digit(text[i + 1])) {
      ++i;
      while (i < text.size() && digit(text[i])) ++i;
      if (ends(i)) {
        *out = text.substr(at - whole.size(), i - at + whole.size());
        at = i;
        return *this;
      }
    }
    ok = ends(at);
    if (ok) *out = whole;
    return *this;
  }
};

// The first place in text where the phrase starts and read() succeeds on
// what follows; false when there is none.
template <typename Read>
bool findPhrase(const std::string& text, std::string_view phrase, Read read) {
  for (std::size_t i = text.find(phrase); i != std::string::npos; i = text.find(phrase, i + 1)) {
    Cursor c{text, i + phrase.size()};
    if (read(c)) return true;
  }
  return false;
}

// A bulletin's number, or the refusal naming it as written (cut after 20
// digits when a long run of them is past any double).
std::string readValue(const char* what, const std::string& written, const ParamRule& rule, double& v) {
  if (readNumber(written, v)) return outOfRange(what, v, rule);
  const std::string shown = written.size() > 20 ? written.substr(0, 20) + "..." : written;
  return std::string(what) + " " + shown + " is outside the accepted " + numberText(rule.low) + " to " +
         numberText(rule.high);
}

}  // namespace

// ":Issued: 2024 May 10 2105 UTC", "Solar flux 186 and estimated planetary
// A-index 7." and "The estimated planetary K-index at 1200 UTC on 15 June was
// 2." (older) or "... was 3.00." (today); the phrases in any case.
SolarRead readBulletin(const std::string& text) {
  const std::string lowered = lower(text);
  SolarRead r;
  r.indices.product = "bulletin";
  std::string written;
  double v = 0;
  if (!findPhrase(lowered, "solar flux", [&](Cursor& c) { return c.blanks().value(&written).ok; }))
    return failed("the bulletin has no \"Solar flux\" line");
  if (auto e = readValue("the solar flux", written, kFluxRule, v); !e.empty()) return failed(e);
  r.indices.flux = wholeOf(v);
  if (findPhrase(lowered, "planetary a-index", [&](Cursor& c) { return c.blanks().value(&written).ok; })) {
    if (auto e = readValue("the A index", written, kAIndexRule, v); !e.empty()) return failed(e);
    r.indices.aIndex = wholeOf(v);
  }
  if (findPhrase(lowered, "planetary k-index", [&](Cursor& c) {
        std::string month;
        return c.blanks()
            .word("at")
            .blanks()
            .digits(4, 4)
            .blanks(false)
            .word("utc")
            .blanks()
            .word("on")
            .blanks()
            .digits(1, 2)
            .blanks()
            .letters(&month)
            .blanks()
            .word("was")
            .blanks()
            .value(&written)
            .ok;
      })) {
    if (auto e = readValue("the K index", written, kKIndexRule, v); !e.empty()) return failed(e);
    r.indices.kp = v;
    r.indices.kIndex = wholeOf(v);
  }
  if (!r.indices.aIndex && !r.indices.kIndex)
    return failed("the bulletin has neither a \"planetary A-index\" nor a \"planetary K-index\" line");
  std::string year, month, day, hour, minute;
  if (findPhrase(lowered, ":issued:", [&](Cursor& c) {
        return c.blanks(false)
            .digits(4, 4, &year)
            .blanks()
            .letters(&month)
            .blanks()
            .digits(1, 2, &day)
            .blanks()
            .digits(2, 2, &hour)
            .digits(2, 2, &minute)
            .blanks(false)
            .word("utc")
            .ok;
      })) {
    const auto* found = std::find_if(std::begin(kMonths), std::end(kMonths),
                                     [&](const char* n) { return month.compare(0, 3, n) == 0 && month.size() >= 3; });
    if (found != std::end(kMonths)) {
      char iso[32];
      std::snprintf(iso, sizeof iso, "%s-%02d-%02d %s:%s", year.c_str(), int(found - std::begin(kMonths)) + 1,
                    std::stoi(day), hour.c_str(), minute.c_str());
      r.indices.issued = utcTime(iso);
    }
  }
  r.ok = true;
  return r;
}

// An array of readings, newest first, three a day; the Noon reading is the
// day's official value. Readings of another frequency than 2800 MHz are left
// out. The newest Noon reading wins, or the newest of any schedule when no
// Noon reading is there.
SolarRead readFluxJson(const std::string& text) {
  std::string message;
  auto j = parseJson(text, message);
  if (!j) return failed("the flux " + message);
  if (!j->is_array()) return failed("the flux JSON is not an array of readings");
  struct Reading {
    std::time_t t;
    double flux;
    bool noon;
  };
  std::vector<Reading> readings;
  for (const Json& row : *j) {
    if (!row.is_object() || !row.contains("time_tag") || !row.contains("flux")) continue;
    if (row.contains("frequency")) {
      auto f = numberOf(row["frequency"]);
      if (!f || *f != 2800) continue;
    }
    auto t = row["time_tag"].is_string() ? utcTime(row["time_tag"].get<std::string>()) : std::nullopt;
    auto flux = numberOf(row["flux"]);
    if (!t || !flux) continue;
    bool noon = row.contains("reporting_schedule") && row["reporting_schedule"].is_string() &&
                row["reporting_schedule"].get<std::string>() == "Noon";
    readings.push_back({*t, *flux, noon});
  }
  if (readings.empty()) return failed("the flux JSON holds no reading with a time_tag and a flux");
  auto newer = [](const Reading& a, const Reading& b) { return a.t < b.t; };
  std::vector<Reading> noon;
  std::copy_if(readings.begin(), readings.end(), std::back_inserter(noon), [](const Reading& x) { return x.noon; });
  const Reading best = noon.empty() ? *std::max_element(readings.begin(), readings.end(), newer)
                                    : *std::max_element(noon.begin(), noon.end(), newer);
  if (auto e = outOfRange("the solar flux", best.flux, kFluxRule); !e.empty())
    return failed(e + " (reading of " + utcText(best.t) + ")");
  SolarRead r;
  r.indices.product = "flux JSON";
  r.indices.flux = wholeOf(best.flux);
  r.indices.issued = best.t;
  r.ok = true;
  return r;
}

// Rows of time, Kp, the running a index and the station count: an array of
// arrays whose first row names the columns (to 2026), or an array of objects.
// The one-minute product is an array of objects too, each with the estimated
// Kp of its minute ("estimated_kp") beside a whole "kp_index" and a "kp" text
// ("2P"); its estimated Kp is read. The newest row wins; its Kp is rounded to
// the whole K index the program uses.
SolarRead readKIndexJson(const std::string& text) {
  std::string message;
  auto j = parseJson(text, message);
  if (!j) return failed("the K-index " + message);
  if (!j->is_array()) return failed("the K-index JSON is not an array of rows");
  std::optional<std::size_t> timeCol, kpCol;
  std::optional<std::time_t> newest;
  double kp = 0;
  bool oneMinute = false;
  for (const Json& row : *j) {
    std::optional<std::time_t> t;
    std::optional<double> k;
    bool estimated = false;
    if (row.is_array()) {
      if (!timeCol) {  // the header row
        for (std::size_t c = 0; c < row.size(); ++c) {
          if (row[c] == "time_tag") timeCol = c;
          if (row[c] == "Kp") kpCol = c;
        }
        if (!timeCol || !kpCol) return failed("the K-index JSON's first row does not name time_tag and Kp");
        continue;
      }
      if (*timeCol < row.size() && row[*timeCol].is_string()) t = utcTime(row[*timeCol].get<std::string>());
      if (*kpCol < row.size()) k = numberOf(row[*kpCol]);
    } else if (row.is_object()) {
      if (row.contains("time_tag") && row["time_tag"].is_string()) t = utcTime(row["time_tag"].get<std::string>());
      if (row.contains("Kp")) {
        k = numberOf(row["Kp"]);
      } else if (row.contains("estimated_kp")) {
        k = numberOf(row["estimated_kp"]);
        estimated = true;
      }
    }
    if (!t || !k) continue;
    if (!newest || *t > *newest) {
      newest = t;
      kp = *k;
      oneMinute = estimated;
    }
  }
  if (!newest) return failed("the K-index JSON holds no row with a time_tag and a Kp or an estimated_kp");
  if (auto e = outOfRange("the K index", kp, kKIndexRule); !e.empty())
    return failed(e + " (row of " + utcText(*newest) + ")");
  SolarRead r;
  r.indices.product = oneMinute ? "one-minute K-index JSON" : "K-index JSON";
  r.indices.kp = kp;
  r.indices.kIndex = wholeOf(kp);
  r.indices.issued = newest;
  r.ok = true;
  return r;
}

SolarRead readSolarProduct(const std::string& text) {
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return failed("the answer is empty");
  if (looksLikeHtml(text)) return failed("the answer is an HTML page, not solar indices");
  const auto first = text.find_first_not_of(" \t\r\n");
  if (text[first] == '[' || text[first] == '{') {
    std::string message;
    auto j = parseJson(text, message);
    if (!j) return failed("the " + message);
    if (mentions(*j, "flux")) return readFluxJson(text);
    if (mentions(*j, "Kp") || mentions(*j, "estimated_kp")) return readKIndexJson(text);
    return failed("the JSON is neither the flux nor the K-index product");
  }
  return readBulletin(text);
}

}  // namespace orba
