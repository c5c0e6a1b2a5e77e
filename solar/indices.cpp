// Readers of the bulletin and the two JSON products.
#include "solar/indices.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <regex>

#include "settings/param_rules.h"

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
  const std::string s = v.get<std::string>();
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  const double d = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(d)) return std::nullopt;
  return d;
}

std::optional<Json> parseJson(const std::string& text, std::string& message) {
  try {
    return Json::parse(text);
  } catch (const Json::parse_error&) {
    message = "JSON is damaged or cut short";
    return std::nullopt;
  }
}

bool looksLikeHtml(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (i < text.size() && text[i] == '<') return true;
  std::string head = text.substr(0, 512);
  for (char& c : head) c = char(std::tolower(static_cast<unsigned char>(c)));
  return head.find("<html") != std::string::npos || head.find("<!doctype") != std::string::npos;
}

const char* kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};

}  // namespace

std::optional<std::time_t> utcTime(const std::string& text) {
  static const std::regex form(R"(^\s*(\d{4})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2})(:(\d{2})(\.\d+)?)?Z?\s*$)");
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

// A number counts only when something follows it, so a file cut inside one
// reads as missing that line. ":Issued: 2024 May 10 2105 UTC", "Solar flux 186 and estimated planetary
// A-index 7." and "The estimated planetary K-index at 1200 UTC on 15 June was
// 2." (older) or "... was 3.00." (today).
SolarRead readBulletin(const std::string& text) {
  static const std::regex issuedLine(R"(:Issued:\s*(\d{4})\s+([A-Za-z]{3})[a-z]*\s+(\d{1,2})\s+(\d{2})(\d{2})\s*UTC)");
  static const std::regex fluxLine(R"(Solar flux\s+(\d+(\.\d+)?)(?=[\s.,]))", std::regex::icase);
  static const std::regex aLine(R"(planetary A-index\s+(\d+(\.\d+)?)(?=[\s.,]))", std::regex::icase);
  static const std::regex kLine(
      R"(planetary K-index\s+at\s+\d{4}\s*UTC\s+on\s+\d{1,2}\s+[A-Za-z]+\s+was\s+(\d+(\.\d+)?)(?=[\s.,]))",
      std::regex::icase);
  SolarRead r;
  r.indices.product = "bulletin";
  std::smatch m;
  if (!std::regex_search(text, m, fluxLine)) return failed("the bulletin has no \"Solar flux\" line");
  const double flux = std::stod(m[1]);
  if (auto e = outOfRange("the solar flux", flux, kFluxRule); !e.empty()) return failed(e);
  r.indices.flux = wholeOf(flux);
  if (std::regex_search(text, m, aLine)) {
    const double a = std::stod(m[1]);
    if (auto e = outOfRange("the A index", a, kAIndexRule); !e.empty()) return failed(e);
    r.indices.aIndex = wholeOf(a);
  }
  if (std::regex_search(text, m, kLine)) {
    const double k = std::stod(m[1]);
    if (auto e = outOfRange("the K index", k, kKIndexRule); !e.empty()) return failed(e);
    r.indices.kp = k;
    r.indices.kIndex = wholeOf(k);
  }
  if (!r.indices.aIndex && !r.indices.kIndex)
    return failed("the bulletin has neither a \"planetary A-index\" nor a \"planetary K-index\" line");
  if (std::regex_search(text, m, issuedLine)) {
    std::string month = m[2];
    for (char& c : month) c = char(std::tolower(static_cast<unsigned char>(c)));
    const auto* found = std::find_if(std::begin(kMonths), std::end(kMonths), [&](const char* n) { return month == n; });
    if (found != std::end(kMonths)) {
      char iso[32];
      std::snprintf(iso, sizeof iso, "%s-%02d-%02d %s:%s", m[1].str().c_str(), int(found - std::begin(kMonths)) + 1,
                    std::stoi(m[3]), m[4].str().c_str(), m[5].str().c_str());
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
// The newest row wins; its Kp is rounded to the whole K index the program uses.
SolarRead readKIndexJson(const std::string& text) {
  std::string message;
  auto j = parseJson(text, message);
  if (!j) return failed("the K-index " + message);
  if (!j->is_array()) return failed("the K-index JSON is not an array of rows");
  std::optional<std::size_t> timeCol, kpCol;
  std::optional<std::time_t> newest;
  double kp = 0;
  for (const Json& row : *j) {
    std::optional<std::time_t> t;
    std::optional<double> k;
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
      if (row.contains("Kp")) k = numberOf(row["Kp"]);
    }
    if (!t || !k) continue;
    if (!newest || *t > *newest) {
      newest = t;
      kp = *k;
    }
  }
  if (!newest) return failed("the K-index JSON holds no row with a time_tag and a Kp");
  if (auto e = outOfRange("the K index", kp, kKIndexRule); !e.empty())
    return failed(e + " (row of " + utcText(*newest) + ")");
  SolarRead r;
  r.indices.product = "K-index JSON";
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
    const std::string dump = j->dump();
    if (dump.find("\"flux\"") != std::string::npos) return readFluxJson(text);
    if (dump.find("\"Kp\"") != std::string::npos) return readKIndexJson(text);
    return failed("the JSON is neither the flux nor the K-index product");
  }
  return readBulletin(text);
}

}  // namespace orba
