// The station-list reader, its loader and the rules of use.
#include "solar/sky.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "files/file_io.h"
#include "solar/indices.h"
#include "text/text_helpers.h"

namespace orba {

namespace {

using Json = nlohmann::json;

// A reading nests its station one level down; an unknown value may nest a
// little more, and a text nested deeper than this is no station list.
constexpr int kMaxSkyDepth = 8;
constexpr std::size_t kNameBytes = 64;

// A scalar as the list gave it: a number, a text, or neither (null, true).
struct Scalar {
  std::optional<double> number;
  std::optional<std::string> text;
};

// A number, or a text that reads wholly as one.
std::optional<double> numberOf(const Scalar& v) {
  if (v.number) return v.number;
  double d;
  if (v.text && readNumber(*v.text, d) && std::isfinite(d)) return d;
  return std::nullopt;
}

// A station's name or code as it may be printed on a terminal: every control
// character (C0, DEL and the C1 range as UTF-8) made "?", cut to kNameBytes
// at a character boundary. The parser has checked the UTF-8 already.
std::string printable(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7f) {
      out += '?';
    } else if (c == 0xc2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) < 0xa0) {
      out += '?';
      ++i;
    } else {
      out += char(c);
    }
  }
  if (out.size() > kNameBytes) {
    std::size_t cut = kNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xc0) == 0x80) --cut;
    out.resize(cut);
  }
  return out;
}

// The events of one pass over the text, with the place in the list as the
// only state: the array (depth 1), a reading (2), its station (3), and a
// count of levels inside a value that is not read.
class ListReader : public nlohmann::json_sax<Json> {
 public:
  SkyRead result;

  bool null() override { return scalar({}); }
  bool boolean(bool) override { return scalar({}); }
  bool number_integer(number_integer_t v) override { return scalar({double(v), {}}); }
  bool number_unsigned(number_unsigned_t v) override { return scalar({double(v), {}}); }
  bool number_float(number_float_t v, const string_t&) override { return scalar({double(v), {}}); }
  bool string(string_t& v) override { return scalar({{}, v}); }
  bool binary(binary_t&) override { return scalar({}); }

  bool start_object(std::size_t) override { return open(true); }
  bool start_array(std::size_t) override { return open(false); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool key(string_t& k) override {
    key_ = k;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    if (result.message.empty())
      result.message =
          e.id == 406 ? "the station list holds a number out of range" : "the station list is damaged or cut short";
    return false;
  }

 private:
  int depth_ = 0;  // levels read: 1 the array, 2 a reading, 3 its station
  int skip_ = 0;   // levels inside a value that is not read
  std::string key_;
  std::map<std::string, Scalar> reading_, station_;

  bool refuse(std::string message) {
    result.message = std::move(message);
    return false;
  }

  bool open(bool object) {
    if (depth_ + skip_ >= kMaxSkyDepth) return refuse("the station list is nested too deeply");
    if (skip_ > 0) {
      ++skip_;
    } else if (depth_ == 0) {
      if (object) return refuse("a station list is a JSON array of readings; this is an object");
      depth_ = 1;
    } else if (depth_ == 1 && object) {
      reading_.clear();
      station_.clear();
      depth_ = 2;
    } else if (depth_ == 2 && object && key_ == "station") {
      depth_ = 3;
    } else {
      skip_ = 1;
    }
    return true;
  }

  bool close() {
    if (skip_ > 0) {
      if (--skip_ == 0 && depth_ == 1) ++result.incomplete;  // an array where a reading belongs
      return true;
    }
    if (depth_ == 2) finish();
    --depth_;
    return true;
  }

  bool scalar(Scalar v) {
    if (skip_ > 0) return true;
    if (depth_ == 0) return refuse("a station list is a JSON array of readings");
    if (depth_ == 1)
      ++result.incomplete;
    else
      (depth_ == 2 ? reading_ : station_)[key_] = std::move(v);
    return true;
  }

  std::optional<double> number(const std::map<std::string, Scalar>& from, const char* key) const {
    const auto at = from.find(key);
    return at == from.end() ? std::nullopt : numberOf(at->second);
  }
  std::string text(const std::map<std::string, Scalar>& from, const char* key) const {
    const auto at = from.find(key);
    return at == from.end() || !at->second.text ? std::string() : printable(*at->second.text);
  }

  // The reading just closed, kept when it is complete.
  void finish() {
    SkyReading r;
    const auto time = reading_.count("time") && reading_["time"].text ? utcTime(*reading_["time"].text) : std::nullopt;
    const auto lat = number(station_, "latitude"), lon = number(station_, "longitude");
    const auto mufd = number(reading_, "mufd");
    const bool placed = lat && lon && std::fabs(*lat) <= 90 && *lon >= -180 && *lon <= 360;
    if (!time || !placed || !mufd) {
      ++result.incomplete;
      return;
    }
    if (result.readings.size() == kSkyListReadings) {
      result.message = "the station list holds more than " + std::to_string(kSkyListReadings) + " readings";
      return;
    }
    r.name = text(station_, "name");
    r.code = text(station_, "code");
    r.lat = *lat;
    r.lon = *lon > 180 ? 360 - *lon : -*lon;  // east 0 to 360 (or -180 to 180) made west positive
    r.time = *time;
    r.mufd = *mufd;
    r.fof2 = number(reading_, "fof2");
    r.md = number(reading_, "md");
    r.hmf2 = number(reading_, "hmf2");
    r.foe = number(reading_, "foe");
    r.tec = number(reading_, "tec");
    r.cs = number(reading_, "cs");
    result.readings.push_back(std::move(r));
  }
};

}  // namespace

SkyRead readSkyList(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return SkyRead{false, {}, 0, "the station list is empty"};
  if (text[first] == '<') return SkyRead{false, {}, 0, "the answer is an HTML page, not a station list"};
  ListReader reader;
  const bool parsed = Json::sax_parse(text, &reader);
  SkyRead r = std::move(reader.result);
  if (!parsed || !r.message.empty()) {
    if (r.message.empty()) r.message = "the station list is damaged";
    r.readings.clear();
    r.incomplete = 0;
    return r;
  }
  r.ok = true;
  return r;
}

namespace {

// A refusal of the reader, else the empty text: the check of a fetched body.
std::string listProblem(const std::string& body) {
  const SkyRead read = readSkyList(body);
  return read.ok ? std::string() : read.message;
}

}  // namespace

SkyLoad loadSky(const std::string& sources, const CacheRules& rules) {
  SkyLoad load;
  const auto names = splitList(sources);
  if (names.empty()) {
    load.error = "--sky: no file or URL given";
    return load;
  }
  std::vector<std::string> dead;
  for (const std::string& name : names) {
    if (name.find("://") != std::string::npos && !isHttpUrl(name)) {
      load.error = name + ": only http and https URLs are fetched";
      return load;
    }
    SkySource src;
    src.name = name;
    std::string body;
    if (isHttpUrl(name)) {
      CachedFetch got = fetchThroughCache(name, rules, listProblem, "station list");
      if (!got.ok) {
        dead.push_back(got.error);
        continue;
      }
      if (!got.warning.empty()) load.warnings.push_back(got.warning);
      body = std::move(got.body);
      src.cached = got.cached;
      src.fetched = got.fetched;
    } else if (const FileStatus s = readFile(name, kSolarAnswerCap, body); !s) {
      load.error = s.message;
      return load;
    }
    SkyRead read = readSkyList(body);
    if (!read.ok) {
      load.error = name + ": " + read.message;
      return load;
    }
    for (SkyReading& r : read.readings) {
      r.source = load.sources.size();
      load.readings.push_back(std::move(r));
    }
    src.readings = read.readings.size();
    if (read.readings.empty())
      load.warnings.push_back(name + ": the list holds no reading with a time, a station's position and a MUF(3000)");
    load.incomplete += read.incomplete;
    load.sources.push_back(src);
  }
  if (!dead.empty()) {
    if (load.sources.empty()) {
      load.error = dead.front();
      return load;
    }
    for (const std::string& d : dead) load.warnings.push_back(d + "; the other station lists are used");
  }
  load.ok = true;
  return load;
}

namespace {

bool within(const std::optional<double>& v, double low, double high) { return !v || (*v >= low && *v <= high); }

// The first rule the reading breaks, in the order of SkyLeftOut; none for a
// reading that may be used (before duplicates are weighed).
std::optional<SkyLeftOut> broken(const SkyReading& r, const SkyRules& rules) {
  if (std::fabs(double(r.time - rules.at)) > rules.ageHours * 3600) return SkyLeftOut::Stale;
  const bool unknown = r.cs && *r.cs == -1;
  if (!within(r.mufd, kMufLow, kMufHigh) || !within(r.fof2, kFoF2Low, kFoF2High) || !within(r.md, kMdLow, kMdHigh) ||
      (!unknown && !within(r.cs, 0, 100)))
    return SkyLeftOut::OutOfBounds;
  if (r.cs && !unknown && *r.cs < rules.confidence) return SkyLeftOut::Unconfident;
  return std::nullopt;
}

// A station is its code, else its name, else its place.
std::string stationKey(const SkyReading& r) {
  if (!r.code.empty()) return "c" + r.code;
  if (!r.name.empty()) return "n" + r.name;
  return "p" + std::to_string(r.lat) + "," + std::to_string(r.lon);
}

}  // namespace

SkySelection selectReadings(const SkyLoad& load, const SkyRules& rules) {
  SkySelection s;
  s.leftOut[std::size_t(SkyLeftOut::Incomplete)] = load.incomplete;
  std::map<std::string, const SkyReading*> newest;
  for (const SkyReading& r : load.readings) {
    if (const auto why = broken(r, rules)) {
      ++s.leftOut[std::size_t(*why)];
      continue;
    }
    const SkyReading*& kept = newest[stationKey(r)];
    if (kept) ++s.leftOut[std::size_t(SkyLeftOut::Duplicate)];
    if (!kept || r.time >= kept->time) kept = &r;
  }
  for (const auto& [key, r] : newest) s.used.push_back(*r);
  std::stable_sort(s.used.begin(), s.used.end(), [](const SkyReading& a, const SkyReading& b) {
    return a.name != b.name ? a.name < b.name : a.code < b.code;
  });
  return s;
}

}  // namespace orba
