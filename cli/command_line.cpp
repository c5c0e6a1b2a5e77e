// orba36 --help, --version, the subcommand table and the prediction
// subcommands calc, chart and bands.
#include "cli/command_line.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "cli/command_options.h"
#include "cli/dx_command.h"
#include "cli/json_output.h"
#include "cli/map_command.h"
#include "cli/sky_command.h"
#include "cli/sky_option.h"
#include "cli/solar_option.h"
#include "cliwords/errors.h"
#include "cliwords/usage_words.h"
#include "engine/noise_table.h"
#include "engine/working_values.h"
#include "locations/callsign.h"
#include "locations/qth_file.h"
#include "report/analysis_numbers.h"
#include "report/printed_text.h"
#include "runners/runners.h"
#include "screen/codepage.h"
#include "settings/emissions.h"
#include "settings/param_rules.h"
#include "settings/settings_file.h"
#include "text/clock.h"
#include "text/number_format.h"
#include "text/text_helpers.h"

namespace orba {

namespace cli {

bool readWhole(const std::string& text, int& v) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return ec == std::errc() && end == text.data() + text.size();
}

[[noreturn]] void refuse(const std::string& option, const std::string& value, const std::string& accepted) {
  throw UsageError{"--" + option + ": \"" + quotable(value) + "\" is not accepted; expected " + accepted};
}

// "from 64 to 362": the rule's range as the messages give it.
std::string fromTo(const ParamRule& r) { return "from " + limitText(r.low) + " to " + limitText(r.high); }
// "64 to 362": the rule's range as the help gives it.
std::string span(const ParamRule& r) { return limitText(r.low) + " to " + limitText(r.high); }

// The value of an option, read as a whole number or a decimal as the rule
// says, within the rule's range.
double valueIn(const std::string& option, const std::string& text, const ParamRule& r, const std::string& accepted) {
  if (r.number == Number::Whole) {
    int v;
    if (!readWhole(text, v) || !r.holds(v)) refuse(option, text, accepted);
    return v;
  }
  double v;
  if (!readNumber(text, v) || !r.holds(v)) refuse(option, text, accepted);
  return v;
}

int threadsOption(const std::string& text) {
  if (text.empty()) return 0;
  return int(valueIn("threads", text, kThreadsRule,
                     "a whole number of threads from " + limitText(kThreadsRule.low) + " (every core) to " +
                         limitText(kThreadsRule.high)));
}

// ---------------------------------------------------------------------------
// Parameters: the settings file of the folder, then the options

// The settings file loaded as the interactive program loads it; a file that
// cannot be read is reported and the built-in defaults are used instead. A
// file that cannot even be looked at (a folder on its path unreadable) counts
// as none.
void loadDefaults(Params& p, const std::string& path, std::ostream& err) {
  std::error_code ec;
  if (const SettingsResult r = readSettingsFile(p, path); !r && std::filesystem::exists(path, ec))
    err << "orba36: " << settingsFailureText(r, path, "read") << "; using the built-in defaults\n";
  p.ZONE = p.ZONESAVED;
  p.HARDCOPY = HardCopy::Off;
  // The listing variants have no listing here; their units are S-units.
  if (!p.decibels()) p.setDecibels(false);
  resetCalendar(p);
}

void clockTime(Params& p) {
  std::time_t t = wallClock();
  std::tm tm{};
  gmtime_r(&t, &tm);  // in UTC, as the interactive clock
  clockValues(p, tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min);
}

// A Maidenhead locator: a field of two letters A to R (20 degrees of longitude
// by 10 of latitude), a square of two digits (2 by 1 degrees), then optionally a
// subsquare of two letters A to X (5 by 2.5 minutes) and an extended square of
// two digits (30 by 15 seconds); letters in either case. Each pair gives the
// longitude first. The centre of the smallest square given, longitude west
// positive.
std::optional<GeoPoint> locatorCentre(const std::string& text) {
  struct Pair {
    char first;
    int count;
    double lonStep, latStep;  // degrees
  };
  static constexpr Pair kPairs[] = {
      {'A', 18, 20, 10}, {'0', 10, 2, 1}, {'A', 24, 2.0 / 24, 1.0 / 24}, {'0', 10, 2.0 / 240, 1.0 / 240}};
  if (text.size() != 4 && text.size() != 6 && text.size() != 8) return std::nullopt;
  double east = -180, north = -90, lonStep = 0, latStep = 0;
  for (std::size_t k = 0; k < text.size() / 2; ++k) {
    const Pair& pair = kPairs[k];
    int at[2];
    for (int i = 0; i < 2; ++i) {
      const char c =
          pair.first == 'A' ? char(std::toupper(static_cast<unsigned char>(text[2 * k + i]))) : text[2 * k + i];
      at[i] = c - pair.first;
      if (at[i] < 0 || at[i] >= pair.count) return std::nullopt;
    }
    east += at[0] * pair.lonStep;
    north += at[1] * pair.latStep;
    lonStep = pair.lonStep;
    latStep = pair.latStep;
  }
  return GeoPoint{north + latStep / 2, -(east + lonStep / 2)};
}

void setCoordinates(const std::string& option, const std::string& text, float& lat, float& lon) {
  const std::string accepted = "LAT,LON in degrees, north and west positive, latitude " + fromTo(kLatitudeRule) +
                               ", longitude " + fromTo(kLongitudeRule);
  double la, lo;
  // A text that begins with a letter is meant as a locator.
  if (!text.empty() && std::isalpha(static_cast<unsigned char>(text[0]))) {
    const std::optional<GeoPoint> centre = locatorCentre(text);
    if (!centre || !kLatitudeRule.holds(float(centre->lat)))
      refuse(option, text,
             "a Maidenhead locator of 4, 6 or 8 characters (JN58td) with its centre at a latitude " +
                 fromTo(kLatitudeRule) + ", or LAT,LON in degrees");
    la = centre->lat;
    lo = centre->lon;
  } else {
    // Blanks after the comma, as coordinates are often written ("48.1, -11.6").
    const auto comma = text.find(',');
    const auto longitude = comma == std::string::npos ? comma : text.find_first_not_of(' ', comma + 1);
    if (longitude == std::string::npos || !readNumber(text.substr(0, comma), la) ||
        !readNumber(text.substr(longitude), lo))
      refuse(option, text, accepted);
  }
  // The latitude is judged as it is stored.
  if (!kLatitudeRule.holds(float(la)) || !kLongitudeRule.holds(lo)) refuse(option, text, accepted);
  lat = float(la);
  lon = float(lo);
}

// A read of the location file that failed, with the system's reason when the
// failing call gave one.
std::string unreadableLocations(const QthResult& r, const std::string& path) {
  const std::string reason = r.systemText();
  if (r.systemError == kQthNotWholeRecords) return qthDamageText(path, reason);
  // By its path: "ORBA.QTH" in the current folder, else where it was found or named.
  return "the location file " + path + " cannot be read" + (reason.empty() ? "" : ": " + reason);
}

void requireLocations(FilePlaces& places) {
  // Its size is not enough: a folder named as the file has one, and every
  // prefix would then be an incorrect one; so has a file of random bytes,
  // which is no list of records.
  std::string bytes;
  const QthResult read = qthReadBytes(places.qth(), bytes);
  if (read.systemError == kQthNotWholeRecords) throw FileError{unreadableLocations(read, places.qth())};
  QthResult r;
  qthCount(places.qth(), &r);
  if (r) {
    if (!read) throw FileError{unreadableLocations(read, places.qth())};
    return;
  }
  // There, but no file to read (a folder, a device, refused): said with the reason.
  if (r.error != kFileNotFound) throw FileError{unreadableLocations(r, places.qth())};
  if (places.qthFromFolderOnly())
    throw FileError{"the location file ORBA.QTH is missing from the current folder or empty"};
  throw FileError{"the location file ORBA.QTH is missing or empty; looked in " + places.qthLookedInText()};
}

// The record's place (its point except for Q, its name and tag), as the
// prefix lookup of the menu takes it.
Location locationByPrefix(const std::string& option, const std::string& text, FilePlaces& places) {
  const std::string prefix = upper(text);
  bool plain = !prefix.empty() && prefix.size() <= 4;
  for (char c : prefix) plain = plain && std::isalnum(static_cast<unsigned char>(c));
  if (!plain) refuse(option, text, "a prefix of 1 to 4 letters and digits");
  requireLocations(places);
  QthSearch found = qthLocate(places.qth(), prefix);
  if (!found.result) throw FileError{unreadableLocations(found.result, places.qth())};
  if (!found.matched) refuse(option, text, "a prefix of the location file ORBA.QTH");
  Location where = recordLocation(found.record, prefix);
  if (where.hasPoint && !placeOnEarth(found.record))
    throw FileError{qthDamageText(places.qth(), recordDamage(found.record, found.number))};
  return where;
}

// The place of a call sign: the record of its call area or entity, found by
// the call-sign table beside the location file.
Location locationByCall(const std::string& option, const std::string& text, FilePlaces& places) {
  const std::string qth = places.qth();
  const std::string tablePath = places.companion(kCallTableFileName);
  CallTable table;
  std::string error;
  bool missing = false;
  if (!loadCallTable(tablePath, table, error, &missing))
    throw FileError{missing ? std::string("the call-sign table ") + kCallTableFileName + " is missing from " +
                                  (places.qthFromFolderOnly() ? std::string("the current folder") : tablePath)
                            : error};
  CallPlace call;
  if (!resolveCall(table, text, call, error)) throw UsageError{"--" + option + ": " + error};
  requireLocations(places);
  QthSearch found = locateCall(call, qth);
  if (!found.result) throw FileError{unreadableLocations(found.result, places.qth())};
  if (!found.matched)
    throw FileError{call.call + " belongs to " + call.entity + ", which the location file ORBA.QTH does not hold"};
  if (!placeOnEarth(found.record)) throw FileError{qthDamageText(qth, recordDamage(found.record, found.number))};
  Location where = recordLocation(found.record, prefixKey(found.record.prefix));
  where.hasPoint = true;
  return where;
}

// Coordinates typed for a site stand for the Q record, as prefix Q in the
// menu: the point typed, the Q record's name and tag when the file has one.
Location locationByCoordinates(const std::string& option, const std::string& text, const std::string& qth) {
  float lat = 0, lon = 0;
  setCoordinates(option, text, lat, lon);
  Location where = pointLocation(lat, lon);
  QthSearch q = qthSearch(qth, kCoordinatesPrefix);
  if (q.result && q.matched) {
    const Location named = recordLocation(q.record, kCoordinatesPrefix);
    where.hasName = true;
    where.name = named.name;
    where.tag = named.tag;
  }
  return where;
}

void setAntenna(const std::string& option, const std::string& text, std::string& code, std::string& description,
                float& height) {
  const std::string accepted = "VE, DI:FEET or TH:FEET with FEET " + fromTo(kAntennaHeightRule);
  const std::string t = upper(text);
  const auto colon = t.find(':');
  const std::string c = t.substr(0, colon);
  if (antennaText(c).empty()) refuse(option, text, accepted);
  // A dipole or a beam needs its height; the vertical takes none.
  if ((c == "VE") != (colon == std::string::npos)) refuse(option, text, accepted);
  if (colon != std::string::npos) {
    try {
      height = float(valueIn(option, t.substr(colon + 1), kAntennaHeightRule, accepted));
    } catch (const UsageError&) { refuse(option, text, accepted); }  // the whole value quoted
  }
  code = c;
  description = antennaText(c);
}

// The zone codes as the help and the messages list them: "0 to 9, A, C, ...,
// R or VE1 to VE8", with "to" or "-" between the ends of a run.
std::string zoneList(const std::string& to) {
  std::string digits, letters;
  for (char c : kZoneCharacters) {
    if (std::isdigit(static_cast<unsigned char>(c)))
      digits += c;
    else
      letters += std::string(", ") + c;
  }
  std::sort(digits.begin(), digits.end());
  return std::string(1, digits.front()) + to + digits.back() + letters + " or VE" + kZoneVeFirst + to + "VE" +
         kZoneVeLast;
}

namespace {

// --date and --time over the clock's date and time.
void applyDateAndTime(const Options& o, Params& p) {
  clockTime(p);
  if (!o.date.empty()) {
    const std::string accepted = "YYYY-MM-DD with a year " + fromTo(kYearRule) + " and a day of that month";
    int y, m, d;
    if (o.date.size() != 10 || o.date[4] != '-' || o.date[7] != '-' || !readWhole(o.date.substr(0, 4), y) ||
        !readWhole(o.date.substr(5, 2), m) || !readWhole(o.date.substr(8, 2), d))
      refuse("date", o.date, accepted);
    if (!kYearRule.holds(y) || !kMonthRule.holds(m)) refuse("date", o.date, accepted);
    if (d < kDayRule.low || d > daysInMonth(y, m)) refuse("date", o.date, accepted);
    p.YEAR = int16(y);
    p.MONTH = int16(m);
    p.DAY = int16(d);
  }
  if (!o.time.empty()) {
    const std::string accepted =
        "HH:MM (GMT) with the hour " + fromTo(kHourRule) + " and the minute " + fromTo(kMinuteRule);
    auto colon = o.time.find(':');
    int h, m;
    if (colon == std::string::npos || !readWhole(o.time.substr(0, colon), h) ||
        !readWhole(o.time.substr(colon + 1), m) || !kHourRule.holds(h) || !kMinuteRule.holds(m))
      refuse("time", o.time, accepted);
    p.HR = int16(h);
    p.MN = int16(m);
  }
  completeDate(p);
}

// The solar activity: flux or sunspot number (each sets the other), A or K
// index (K sets A).
void applyActivity(const Options& o, Params& p) {
  if (!o.flux.empty()) {
    p.FLUX = CINT(valueIn("flux", o.flux, kFluxRule, "a 10.7 cm solar flux " + fromTo(kFluxRule)));
    p.SSN = ssnFromFlux(p.FLUX);
  }
  if (!o.ssn.empty()) {
    p.SSN = CINT(valueIn("ssn", o.ssn, kSsnRule, "a sunspot number " + fromTo(kSsnRule)));
    p.FLUX = fluxFromSsn(p.SSN);
  }
  if (!o.aIndex.empty())
    p.AINDEX = CINT(valueIn("a-index", o.aIndex, kAIndexRule, "an A index " + fromTo(kAIndexRule)));
  if (!o.kIndex.empty()) {
    p.KINDEX = int16(valueIn("k-index", o.kIndex, kKIndexRule, "a K index " + fromTo(kKIndexRule)));
    p.AINDEX = aIndexFromK(p.KINDEX);
  }
}

// The receiver and transmitter: frequency, power, bandwidth, the site's noise class.
void applyReceiver(const Options& o, Params& p) {
  if (!o.freq.empty())
    p.FR = truncateFrequency(valueIn("freq", o.freq, kFrequencyRule, "a frequency " + fromTo(kFrequencyRule) + " MHz"));
  if (!o.power.empty())
    p.POWER = float(valueIn("power", o.power, kPowerRule, "a power " + fromTo(kPowerRule) + " watts"));
  if (!o.bandwidth.empty())
    p.RBW = CINT(valueIn("bandwidth", o.bandwidth, kBandwidthRule, "a bandwidth " + fromTo(kBandwidthRule) + " Hz"));
  if (!o.noise.empty() && !applyNoiseClass(p, upper(o.noise))) refuse("noise", o.noise, "UR, RE, RU, QU or VE");
}

// Both antennas, the gain, the take-off angle and the antipodal share, then
// the path modes.
void applyAntennasAndPath(const Options& o, Params& p) {
  if (!o.localAntenna.empty()) setAntenna("local-antenna", o.localAntenna, p.LANT, p.LANTTEXT, p.LANTHT);
  if (!o.remoteAntenna.empty()) setAntenna("remote-antenna", o.remoteAntenna, p.RANT, p.RANTTEXT, p.RANTHT);
  if (!o.gain.empty()) {
    const std::string g = upper(o.gain);
    double v;
    if (g != kGainInternal && g != kGainIsotropic && (!readNumber(g, v) || !gainInRange(v)))
      refuse("gain", o.gain,
             "INT, ISO or a total gain in dB other than 0, above " + limitText(kGainAbove) + " and below " +
                 limitText(kGainBelow));
    p.GAINMODE = g;
  }
  if (!o.takeoff.empty())
    p.TAKEOFF = float(valueIn("takeoff", o.takeoff, kTakeoffRule, "a whole number of degrees " + fromTo(kTakeoffRule)));
  if (!o.antipodal.empty())
    p.ANTIPODAL =
        int16(valueIn("antipodal", o.antipodal, kAntipodalRule, "a whole per cent " + fromTo(kAntipodalRule)));

  if (o.antipodean) p.setAntipodean(true);
  if (o.chordal) p.setChordalHop(true);
  if (o.longPath) p.setLongPath(true);
}

// Each site given is placed as the menu places it, the local site first.
// True when a new local site was placed.
bool applySites(const Options& o, Params& p, FilePlaces& places) {
  std::optional<Location> local, remote;
  if (!o.localPrefix.empty()) local = locationByPrefix("local-prefix", o.localPrefix, places);
  if (!o.localCall.empty()) local = locationByCall("local-call", o.localCall, places);
  if (!o.local.empty()) local = locationByCoordinates("local", o.local, places.qth());
  if (!o.remotePrefix.empty()) remote = locationByPrefix("remote-prefix", o.remotePrefix, places);
  if (!o.remoteCall.empty()) remote = locationByCall("remote-call", o.remoteCall, places);
  if (!o.remote.empty()) remote = locationByCoordinates("remote", o.remote, places.qth());
  if (local) placeSite(p, Side::Local, *local);
  if (remote) placeSite(p, Side::Remote, *remote);
  return local.has_value();
}

// The noise zone and its values. A new local site leaves the station's own
// noise zone behind, as in the menu.
void applyZone(const Options& o, Params& p, bool newLocal) {
  if (newLocal) p.ZONE = "R";
  if (!o.zone.empty()) {
    const std::string z = upper(o.zone);
    if (!isZoneCode(z)) refuse("zone", o.zone, "a noise zone code " + zoneList(" to "));
    if (z == "L")
      for (int k = 1; k <= 24; ++k)
        if (p.LOCNOISE[k] < 0) refuse("zone", o.zone, "a zone with noise data; ORBA36.INI holds no local noise values");
    p.ZONE = z;
  }
  loadNoiseValues(p);
}

}  // namespace

void applyOptions(const Options& o, Params& p, FilePlaces& places) {
  applyDateAndTime(o, p);
  applyActivity(o, p);
  applyReceiver(o, p);
  applyAntennasAndPath(o, p);
  const bool newLocal = applySites(o, p, places);
  applyZone(o, p, newLocal);
  if (o.dB) p.setDecibels(true);
}

// ---------------------------------------------------------------------------
// Output

// Every working value the table writes, under its listing name.
Json workingValuesJson(const Engine& e) {
  Json j;
  for (const WorkingValue& v : workingValues()) {
    if (!v.json) continue;
    if (v.kind == WorkingValue::Kind::Whole)
      j[std::string(v.name)] = int(v.value(e));
    else
      j[std::string(v.name)] = real(float(v.value(e)));
  }
  return j;
}

std::string fixed(double v, int decimals) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

std::string place(float lat, float lon) {
  return numberText(std::fabs(lat)) + (lat < 0 ? " S " : " N ") + numberText(std::fabs(lon)) + (lon < 0 ? " E" : " W");
}

// The S-meter reading of a signal, as the analysis page shows it: S-units
// of 6 dB up to S9 (-73 dBm), then dB over S9; null below S0.
Json sUnits(float SS) {
  if (SS > -73) return 9;
  const int n = CINT((SS + 127.0) / 6);
  return n < 0 ? Json() : Json(n);
}
Json overS9(float SS) { return SS > -73 ? Json(int(CINT(SS + 73.0))) : Json(); }

// An elevation (radians) in degrees as the analysis pages round it: floored
// to a tenth (radDegText), here written with its one decimal always.
double elevationDegrees(float AE) { return std::strtod(radDegText(AE).c_str(), nullptr); }

// A value as the readable summary prints it, to a tenth.
Json tenths(float v) { return std::isfinite(v) ? Json(std::strtod(fixed(v, 1).c_str(), nullptr)) : Json(); }

// calc's readable summary: the path, then one line a pass.
class CalcText : public CalcSink {
 public:
  explicit CalcText(const Params& p) : p_(p) {}

  // The analysis display's " f over MUF" said in words here.
  void prepared(Engine& e, const std::string& skipText) override {
    skip_ = e.w.FT > e.w.CMUF ? ", no skip distance (the frequency is above the MUF)" : ", skip" + skipText;
  }

  bool pass(int PASS, Engine& e) override {
    const PassSymbol s = settlePass(e, PASS);
    const std::string symbol(1, char(s.DX));
    const Work& w = e.w;
    const float AE = PASS == 1 ? w.AE1 : w.AE2;
    if (PASS == 1) {
      text_ << "Single calculation at" << freeNumberText(p_.FR) << " MHz," << p_.DATETEXT << " " << p_.TIMETEXT
            << " GMT\n";
      text_ << "Local site   " << p_.LNAME << p_.LTAG << ", " << place(p_.LLAT, p_.LLON) << ", beam heading " << w.LAZ
            << " degrees\n";
      text_ << "Remote site  " << p_.RNAME << p_.RTAG << ", " << place(p_.RLAT, p_.RLON) << ", beam heading " << w.RAZ
            << " degrees\n";
      text_ << "Distance " << int(std::floor(w.DIST)) << " km" << (e.longPath() ? " (long path)" : "") << ", MUF "
            << fixed(w.MUF, 2) << " MHz (" << (w.EMODE == 1 ? "E" : "F") << " mode)" << skip_ << "\n";
    }
    text_ << "Pass " << PASS << (PASS == 1 ? ", low angle, " : ", high angle, ") << w.NN
          << (w.NN == 1 ? " hop" : " hops") << (e.chordalHop() ? " (chordal hop)" : "") << ": elevation "
          << fixed(elevationDegrees(AE), 1) << " degrees, path loss " << fixed(w.LP, 1) << " dB, field strength "
          << fixed(w.FS, 1) << " dBuV/m, signal " << fixed(w.SS, 1) << " dBm, noise " << fixed(w.FF, 1) << " dBm, SNR "
          << fixed(w.SN, 1) << " dB, circuit probability " << (PASS == 1 ? w.PP1 : w.PP2) << "%, symbol \"" << symbol
          << "\"\n";
    return true;
  }

  void write(std::ostream& out) const { out << text_.str(); }

 private:
  const Params& p_;
  std::string skip_;
  std::ostringstream text_;
};

// calc's JSON: the inputs, the summary's values and every working value of each pass.
class CalcJson : public CalcSink {
 public:
  explicit CalcJson(Json inputs) {
    out_["format"] = kJsonFormat;
    out_["inputs"] = std::move(inputs);
    out_["summary"] = Json::object();
  }

  void prepared(Engine& e, const std::string& skipText) override {
    skip_ = skipText;
    aboveMuf_ = e.w.FT > e.w.CMUF;
  }

  bool pass(int PASS, Engine& e) override {
    const PassSymbol s = settlePass(e, PASS);
    const std::string symbol(1, char(s.DX));
    const Work& w = e.w;
    const float AE = PASS == 1 ? w.AE1 : w.AE2;
    Json j = workingValuesJson(e);
    j["skip"] = skip_;
    j["symbol"] = symbol;
    out_[PASS == 1 ? "pass1" : "pass2"] = j;
    Json& summary = out_["summary"];
    if (PASS == 1) {
      summary["distance_km"] = int(std::floor(w.DIST));
      summary["long_path"] = e.longPath();
      summary["local_beam_deg"] = w.LAZ;
      summary["remote_beam_deg"] = w.RAZ;
      summary["muf_mhz"] = std::round(double(w.MUF) * 100) / 100;
      summary["mode"] = w.EMODE == 1 ? "E" : "F";
      summary["skip_km"] = aboveMuf_ ? Json() : Json(w.SKIPKM);
      summary["passes"] = Json::array();
    }
    summary["passes"].push_back(Json{{"pass", PASS},
                                     {"angle", PASS == 1 ? "low" : "high"},
                                     {"hops", w.NN},
                                     {"chordal_hop", e.chordalHop()},
                                     {"elevation_deg", elevationDegrees(AE)},
                                     {"path_loss_db", tenths(w.LP)},
                                     {"field_strength_dbuv_m", tenths(w.FS)},
                                     {"signal_dbm", tenths(w.SS)},
                                     {"s_units", sUnits(w.SS)},
                                     {"over_s9_db", overS9(w.SS)},
                                     {"noise_dbm", tenths(w.FF)},
                                     {"snr_db", tenths(w.SN)},
                                     {"probability_pct", PASS == 1 ? w.PP1 : w.PP2},
                                     {"symbol", symbol}});
    return true;
  }

  void write(std::ostream& out) const { out << jsonDump(out_, 2) << "\n"; }

 private:
  std::string skip_;
  bool aboveMuf_ = false;
  Json out_ = Json::object();
};

// The chart as printed: the heading, a line an hour, the footer.
class ChartText : public ChartSink {
 public:
  explicit ChartText(const Params& p) : p_(p) {}

  void pathReady(Engine& e) override {
    lines_ = printedHeading(p_, headerPath(e.w));
    for (auto& l : printedChartHeading()) lines_.push_back(l);
  }

  bool row(const ChartRow& r, Engine&) override {
    lines_.push_back(printedChartRow(r));
    return true;
  }

  void write(std::ostream& out) {
    for (auto& l : printedChartFooter()) lines_.push_back(l);
    out << printedText(lines_);
  }

 private:
  const Params& p_;
  std::vector<PrintLine> lines_;
};

// The chart's JSON: the inputs, the units, the 24 hours and the path.
class ChartJson : public ChartSink {
 public:
  ChartJson(const Params& p, Json inputs) : p_(p), inputs_(std::move(inputs)) {}

  void pathReady(Engine& e) override { path_ = headerPath(e.w); }

  bool row(const ChartRow& r, Engine&) override {
    Json cells = Json::array();
    for (const ChartCell& c : r.cells)
      cells.push_back(Json{{"mhz", c.mhz},
                           {"char", std::string(1, c.ch)},
                           {"multipath", c.multipath},
                           {"optimum", c.optimum},
                           {"snr_db", real(c.SN)},
                           {"signal_dbm", real(c.SS)}});
    hours_.push_back(Json{{"hour", r.hour},
                          {"cells", cells},
                          {"luf", r.lufText == " " ? Json() : Json(r.LUF)},  // none, or not below the MUF
                          {"luf_text", r.lufText},
                          {"emark", r.emark},
                          {"e_layer", eLayerJson(r.emark)},
                          {"muf", real(r.MUF)}});
    return true;
  }

  // DIST, LAZ and RAZ are the names of the first JSON charts; distance_km,
  // local_beam_deg and remote_beam_deg name them as calc's summary does.
  void write(std::ostream& out) {
    const Json j{{"format", kJsonFormat},
                 {"inputs", inputs_},
                 {"units", Json{{"value", p_.presentation() == Presentation::SignalChart ? "signal" : "snr"},
                                {"steps", p_.decibels() ? "db" : "s-units"}}},
                 {"hours", hours_},
                 {"DIST", real(float(path_.DIST))},
                 {"LAZ", path_.LAZ},
                 {"RAZ", path_.RAZ},
                 {"distance_km", int(std::floor(path_.DIST))},
                 {"local_beam_deg", path_.LAZ},
                 {"remote_beam_deg", path_.RAZ}};
    out << jsonDump(j, 2) << "\n";
  }

 private:
  const Params& p_;
  Json inputs_;
  HeaderPath path_;
  Json hours_ = Json::array();
};

// Band openings as printed: the heading, a line an entry, the footer.
class BandText : public BandSink {
 public:
  void started(const Params& p) override { lines_ = printedHeading(p, HeaderPath{}); }
  void entry(const BandEntry& b, Engine&) override { lines_.push_back(printedBandEntry(b)); }
  void finished(const Params&) override {
    for (auto& l : printedBandFooter()) lines_.push_back(l);
  }
  void write(std::ostream& out) const { out << printedText(lines_); }

 private:
  std::vector<PrintLine> lines_;
};

// Band openings' JSON: the inputs and the 15 entries.
class BandJson : public BandSink {
 public:
  explicit BandJson(Json inputs) {
    out_["format"] = kJsonFormat;
    out_["inputs"] = std::move(inputs);
    out_["entries"] = Json::array();
  }

  void entry(const BandEntry& b, Engine&) override {
    const bool path = b.found;
    Json j{{"r", b.r},
           {"prefix", path ? prefixKey(b.prefix) : b.wanted},
           {"name", path ? Json(codePageTextUtf8(trimRight(b.name))) : Json()},
           {"status", path ? b.status : "Incorrect prefix"},
           {"rating", ratingWord(b.found, b.closed, b.aboveMuf, b.level)},
           {"probability_pct", path ? Json(b.PP) : Json()},
           {"snr_db", path ? real(b.SN) : Json()},
           {"signal_dbm", path ? real(b.SS) : Json()},
           {"muf_mhz", path ? real(b.MUF) : Json()},
           {"beam_deg", path ? Json(b.LAZ) : Json()},
           {"multipath", path ? Json(b.multipath) : Json()}};
    out_["entries"].push_back(j);
  }

  void write(std::ostream& out) const { out << jsonDump(out_, 2) << "\n"; }

 private:
  Json out_ = Json::object();
};

// Runs one of calc, chart and bands into the writer the output asks for and
// writes what it made.
template <class Sink, class Run>
void produce(Sink&& sink, const Run& runInto, std::ostream& out) {
  runInto(sink);
  sink.write(out);
}

// The calls the sites were placed by, for the inputs.
SiteCalls siteCalls(const Options& o, FilePlaces& places) {
  SiteCalls calls;
  auto resolve = [&](const std::string& text, std::optional<CallPlace>& into) {
    if (text.empty()) return;
    CallTable table;
    CallPlace call;
    std::string error;
    // The table the site was placed by (beside the location file, else the installed one).
    if (loadCallTable(places.companion(kCallTableFileName), table, error) && resolveCall(table, text, call, error))
      into = call;
  };
  resolve(o.localCall, calls.local);
  resolve(o.remoteCall, calls.remote);
  return calls;
}

// ---------------------------------------------------------------------------
// Options

// The date and time, and the solar and geomagnetic activity.
void timeAndActivityOptions(CLI::App* c, Options& o) {
  c->add_option("--date", o.date, "Date YYYY-MM-DD (default: the clock)")->type_name("YYYY-MM-DD");
  c->add_option("--time", o.time, "Time HH:MM GMT (default: the clock with its adjustment)")->type_name("HH:MM");
  auto* flux = c->add_option("--flux", o.flux, "10.7 cm solar flux, " + span(kFluxRule))->type_name("N");
  c->add_option("--ssn", o.ssn, "Sunspot number, " + span(kSsnRule))->excludes(flux)->type_name("N");
  auto* a = c->add_option("--a-index", o.aIndex, "Geomagnetic A index, " + span(kAIndexRule))->type_name("N");
  c->add_option("--k-index", o.kIndex, "Geomagnetic K index, " + span(kKIndexRule))->excludes(a)->type_name("N");
}

// Where the indices come from, and the output's form.
void solarAndJsonOptions(CLI::App* c, Options& o) {
  c->add_option("--solar", o.solar,
                "Today's flux, A and K index from the alert bulletin or the JSON products (files or http(s) URLs, "
                "comma-separated, \"standard\" for the three public products; also ORBA_SOLAR)")
      ->type_name("FILE|URL");
  c->add_flag("--json", o.json, "Machine-readable output");
}

void commonOptions(CLI::App* c, Options& o, std::initializer_list<const char*> without) {
  auto* local =
      c->add_option("--local", o.local,
                    "Local site LAT,LON (degrees, north and west positive) or Maidenhead locator (JN58td: its centre)")
          ->type_name("LAT,LON|LOCATOR");
  auto* remote =
      c->add_option("--remote", o.remote,
                    "Remote site LAT,LON (degrees, north and west positive) or Maidenhead locator (FN31: its centre)")
          ->type_name("LAT,LON|LOCATOR");
  auto* localPrefix = c->add_option("--local-prefix", o.localPrefix, "Local site by prefix of ORBA.QTH")
                          ->excludes(local)
                          ->type_name("PREFIX");
  auto* remotePrefix = c->add_option("--remote-prefix", o.remotePrefix, "Remote site by prefix of ORBA.QTH")
                           ->excludes(remote)
                           ->type_name("PREFIX");
  c->add_option("--local-call", o.localCall, "Local site by call sign (the country list in ORBA.PFX)")
      ->excludes(local)
      ->excludes(localPrefix)
      ->type_name("CALL");
  c->add_option("--remote-call", o.remoteCall, "Remote site by call sign (the country list in ORBA.PFX)")
      ->excludes(remote)
      ->excludes(remotePrefix)
      ->type_name("CALL");
  timeAndActivityOptions(c, o);
  c->add_option("--freq", o.freq, "Frequency, " + span(kFrequencyRule) + " MHz")->type_name("MHZ");
  c->add_option("--power", o.power, "Remote transmitter power, " + span(kPowerRule) + " W")->type_name("W");
  c->add_option("--bandwidth", o.bandwidth, "Receiver bandwidth, " + span(kBandwidthRule) + " Hz")->type_name("HZ");
  c->add_option("--noise", o.noise, "Site noise UR, RE, RU, QU or VE")->type_name("CODE");
  c->add_option("--zone", o.zone, "Noise zone " + zoneList("-"))->type_name("CODE");
  const std::string antenna =
      "VE, DI:FEET or TH:FEET (" + span(kAntennaHeightRule) + " ft; a dipole or beam needs its height)";
  c->add_option("--local-antenna", o.localAntenna, antenna)->type_name("ANTENNA");
  c->add_option("--remote-antenna", o.remoteAntenna, antenna)->type_name("ANTENNA");
  c->add_option(
       "--gain", o.gain,
       "INT, ISO or total gain in dB (" + limitText(kGainAbove) + " < dB < " + limitText(kGainBelow) + ", not 0)")
      ->type_name("GAIN");
  c->add_option("--takeoff", o.takeoff, "Minimum takeoff angle, " + span(kTakeoffRule) + " degrees")->type_name("DEG");
  c->add_option("--antipodal", o.antipodal, "Maximum antipodal focusing gain, " + span(kAntipodalRule) + " %")
      ->type_name("PCT");
  auto* lp = c->add_flag("--long-path", o.longPath, "Long path");
  c->add_flag("--chordal", o.chordal, "Chordal hop")->excludes(lp);
  c->add_flag("--antipodean", o.antipodean, "Antipodean enhancement");
  solarAndJsonOptions(c, o);
  for (const char* name : without) c->remove_option(c->get_option(name));
}

constexpr const char* kVersionLine = "orba36 " ORBA_VERSION;

// ---------------------------------------------------------------------------
// The subcommands

// Every value the options of one run can set.
struct Request {
  Options o;
  DxOptions dx;
  MapOptions map;
  ChartPictureOptions pictures;
  SkyCommandOptions skyCommand;
  std::string fileOption;  // --qth and --settings, there for --help
};

// What a subcommand runs on: the settings with --solar and the options
// applied (and the now-cast of --sky), the streams, the files.
struct Run {
  const Request& q;
  Params& p;
  const SolarUse& solar;
  const SkyUse& sky;
  std::ostream& out;
  std::ostream& err;
  FilePlaces& places;
};

// The end of a subcommand that printed into produced: its text or JSON with
// the solar indices used and the sky beside it (at the control points of
// paths; by default the one of the parameters).
int written(const Run& r, const std::ostringstream& produced, const std::vector<SkyPath>* paths = nullptr) {
  const std::vector<SkyPath> one{{"", r.p}};
  writeWithSolar(r.out, withSky(produced.str(), r.q.o.json, r.sky, paths ? *paths : one), r.q.o.json, r.solar);
  return 0;
}

void calcOptions(CLI::App* c, Request& q) {
  commonOptions(c, q.o);
  skyOptions(c, q.o);
  c->add_flag("--db", q.o.dB, "Symbol in 10 dB steps instead of S-units");
}

int runCalc(const Run& r) {
  const Options& o = r.q.o;
  Params& p = r.p;
  p.setPresentation(Presentation::SingleCalculation);
  Engine e(p);
  applyNowcast(r.sky, e);
  const auto calc1 = [&](CalcSink& sink) { runSingle(p, e, sink); };
  std::ostringstream produced;
  if (o.json)
    produce(CalcJson(inputsJson(p, siteCalls(o, r.places))), calc1, produced);
  else
    produce(CalcText(p), calc1, produced);
  return written(r, produced);
}

void chartOptions(CLI::App* c, Request& q) {
  // The chart runs over every frequency.
  commonOptions(c, q.o, {"--freq"});
  skyOptions(c, q.o);
  addChartPictureOptions(c, q.pictures);
  c->add_flag("--db", q.o.dB, "Chart in 10 dB steps instead of S-units");
  c->add_flag("--signal", q.o.signal, "Signal-strength chart instead of signal-to-noise");
}

int runChartCommand(const Run& r) {
  const Options& o = r.q.o;
  Params& p = r.p;
  p.setPresentation(o.signal ? Presentation::SignalChart : Presentation::SignalNoiseChart);
  if (r.q.pictures.wanted()) {
    ChartPictureOptions pictures = r.q.pictures;
    if (r.solar.active) pictures.solarHeading = r.solar.heading;
    // With --json the pictures are written and the JSON printed, as the map
    // does; a "Wrote" line would spoil the JSON.
    std::ostringstream wrote;
    writeChartPictures(p, pictures, o.json ? wrote : r.out);
    if (!o.json) return 0;
  }
  Engine e(p);
  applyNowcast(r.sky, e);
  const auto chart1 = [&](ChartSink& sink) { runChart(p, e, sink); };
  std::ostringstream produced;
  if (o.json)
    produce(ChartJson(p, inputsJson(p, siteCalls(o, r.places))), chart1, produced);
  else
    produce(ChartText(p), chart1, produced);
  return written(r, produced);
}

void bandsOptions(CLI::App* c, Request& q) {
  // The remote sites are the settings' 15 prefixes; the emission sets the bandwidth.
  commonOptions(c, q.o, {"--remote", "--remote-prefix", "--remote-call", "--bandwidth"});
  skyOptions(c, q.o);
  c->add_option("--emission", q.o.emission, emissionHelp(true))->type_name("CODE");
}

int runBands(const Run& r) {
  const Options& o = r.q.o;
  Params& p = r.p;
  requireLocations(r.places);
  p.setPresentation(Presentation::BandOpenings);
  const std::string emission = emissionOrDefault(o.emission);
  p.EMCODE = emissionDisplayForm(emission);
  if (!emissionSettings(p.EMCODE, p.RBW).known) refuse("emission", o.emission, emissionCodes(true));
  Engine e(p);
  applyNowcast(r.sky, e);
  const auto bands1 = [&](BandSink& sink) { runBandOpenings(p, e, r.places.qth(), sink); };
  std::ostringstream produced;
  if (o.json)
    produce(BandJson(inputsJson(p, siteCalls(o, r.places), emission, emissionSettings(p.EMCODE, p.RBW).RBW)), bands1,
            produced);
  else
    produce(BandText(), bands1, produced);
  const std::vector<SkyPath> paths = r.sky.active ? bandPaths(p, r.places.qth()) : std::vector<SkyPath>{};
  return written(r, produced, &paths);
}

void mapOptions(CLI::App* c, Request& q) {
  // Every point of the grid is the remote site in turn; the emission sets the bandwidth.
  commonOptions(c, q.o, {"--remote", "--remote-prefix", "--remote-call", "--bandwidth"});
  skyOptions(c, q.o);
  addMapOptions(c, q.map);
  c->add_flag("--db", q.o.dB, "SNR or signal in 10 dB steps instead of S-units");
  c->add_option("--emission", q.o.emission, emissionHelp())->type_name("CODE");
}

int runMap(const Run& r) {
  const Options& o = r.q.o;
  // The map and its pictures draw the solar line in their heading; JSON
  // and CSV get it as the other outputs do, written by the map itself
  // ahead of the points it streams.
  MapOptions m = r.q.map;
  if (r.solar.active) m.solarHeading = r.solar.heading;
  if (r.solar.active && o.json) m.solarInputs = solarJson(r.solar);
  if (o.json) m.calls = siteCalls(o, r.places);
  // The sky's stations as labelled marks, and in the heading.
  if (r.sky.active) {
    m.skyHeading = skyMapHeading(r.sky, 80);
    if (r.sky.nowcast) m.f2Correction = localCorrection(r.sky.ratios);
    m.skyMarks = skyMarks(r.sky);
    if (o.json) m.skyInputs = skyMapJson(r.sky);
    if (o.json && r.sky.nowcast) m.nowcastInputs = nowcastJson(r.sky);
  }
  m.localIsPoint = !o.local.empty();
  return runMapCommand(r.p, m, o.emission, o.json, o.dB, r.out, r.err);
}

void skyCommandOptions(CLI::App* c, Request& q) { addSkyCommandOptions(c, q.o, q.skyCommand); }

int runSky(const Run& r) {
  runSkyCommand(r.q.o, r.q.skyCommand, r.p, r.sky, r.out);
  return 0;
}

void dxOptions(CLI::App* c, Request& q) {
  addDxOptions(c, q.o, q.dx);
  skyOptions(c, q.o);
}

// The list goes to the output as it is written: a day of it as JSON is tens
// of megabytes.
int runDxCommand(const Run& r) {
  runDx(r.q.o, r.q.dx, r.p, r.places, r.solar, r.out, r.err, &r.out == &std::cout && ::isatty(STDOUT_FILENO), r.sky);
  return 0;
}

// One row per subcommand, in the order --help lists them: its name, its line
// in --help, the options it takes, what it runs.
struct Subcommand {
  const char* name;
  const char* description;
  void (*options)(CLI::App* c, Request& q);
  int (*run)(const Run& r);
};

constexpr Subcommand kSubcommands[] = {
    {"calc", "Single calculation at the frequency and time", calcOptions, runCalc},
    {"chart", "24-hour time-frequency chart", chartOptions, runChartCommand},
    {"bands", "Band openings to the 15 remote prefixes of the settings", bandsOptions, runBands},
    {"map", "Coverage map from the local site to a grid of points", mapOptions, runMap},
    {"dx", "Every DXCC entity of ORBA.QTH on every amateur band, best first", dxOptions, runDxCommand},
    {"sky", "Ionosonde soundings beside the model's MUF(3000), and the now-cast's check", skyCommandOptions, runSky},
};

// orba36's options and subcommands; a subcommand gets its options when
// withOptions says so.
std::unique_ptr<CLI::App> orba36App(Request& q, const std::function<bool(const char*)>& withOptions) {
  auto app =
      std::make_unique<CLI::App>("HF propagation prediction. Without arguments orba36 runs interactively.", "orba36");
  app->set_version_flag("--version", kVersionLine);
  app->require_subcommand(1);
  // Taken out of the arguments before they come here (they work with every
  // subcommand and without one); listed for --help.
  app->add_option("--qth", q.fileOption,
                  "Location file (default: ORBA.QTH of the current folder, else of ~/.local/share/orba)")
      ->type_name("FILE");
  app->add_option("--settings", q.fileOption,
                  "Settings file (default: ORBA36.INI of the current folder, else of ~/.config/orba)")
      ->type_name("FILE");
  for (const Subcommand& s : kSubcommands) {
    CLI::App* c = app->add_subcommand(s.name, s.description);
    if (withOptions(s.name)) s.options(c, q);
  }
  // Its options are its own (orba36 serve --help); listed here for the help.
  app->add_subcommand("serve", "Propagation dashboard in the browser (HTTP, 127.0.0.1:8036)");
  return app;
}

// The settings file, --solar and the shared options, --sky, then the subcommand.
int runRow(const Subcommand& s, const Request& q, std::ostream& out, std::ostream& err, FilePlaces& places) {
  Params p;
  loadDefaults(p, places.settings(), err);
  const SolarUse solar = useSolar(q.o, p, err);
  applyOptions(q.o, p, places);
  const SkyUse sky = useSky(q.o, p, err);
  return s.run(Run{q, p, solar, sky, out, err, places});
}

// The arguments parsed and run; throws UsageError for a mistake in them.
int runArguments(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, FilePlaces& places) {
  std::vector<std::string> argv{"orba36"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> ptrs;
  for (auto& a : argv) ptrs.push_back(a.data());
  // First a subcommand gets its options only when the arguments name it, for
  // building them all was half of a whole chart; a mistake is then told by a
  // second round with all of them, whose words know every subcommand's options.
  std::string mistake;
  for (const bool every : {false, true}) {
    Request q;
    const auto app = orba36App(
        q, [&](const char* name) { return every || std::find(args.begin(), args.end(), name) != args.end(); });
    mistake = argumentMistake(*app, args);
    if (!mistake.empty()) continue;
    try {
      app->parse(int(ptrs.size()), ptrs.data());
    } catch (const CLI::CallForHelp& e) { return app->exit(e, out, err); } catch (const CLI::CallForAllHelp& e) {
      return app->exit(e, out, err);
    } catch (const CLI::CallForVersion& e) { return app->exit(e, out, err); } catch (const CLI::ParseError& e) {
      mistake = parseErrorText(*app, e);
      continue;
    }
    for (const Subcommand& s : kSubcommands)
      if (app->get_subcommand(s.name)->parsed()) return runRow(s, q, out, err, places);
  }
  throw UsageError{mistake};
}

}  // namespace cli

using namespace cli;

int commandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, const std::string& folder) {
  FilePlaces places = FilePlaces::inFolder(folder);
  return commandLine(args, out, err, places);
}

namespace {

SubcommandHandler& serveHandler() {
  static SubcommandHandler handler;
  return handler;
}

}  // namespace

int commandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, FilePlaces& places) {
  // The version on its own needs no options: building them and CLI11's
  // unwinding out of the parse were most of its start-up.
  if (args.size() == 1 && args[0] == "--version") {
    out << kVersionLine << '\n';
    return 0;
  }
  // The web server is a program of its own, which hands its handler in.
  if (!args.empty() && args.front() == "serve") {
    if (serveHandler()) return serveHandler()(args, out, err, places);
    err << "orba36: serve is not built into this program\n";
    return 2;
  }
  return reportedStatus("orba36", err, [&] { return runArguments(args, out, err, places); });
}

void setServeHandler(SubcommandHandler handler) { serveHandler() = std::move(handler); }

int commandLine(const std::vector<std::string>& args, FilePlaces& places) {
  return commandLine(args, std::cout, std::cerr, places);
}

std::vector<std::string> subcommandNames() {
  std::vector<std::string> names;
  for (const Subcommand& s : kSubcommands) names.emplace_back(s.name);
  return names;
}

int runSubcommand(const std::string& name, const std::vector<std::pair<std::string, std::string>>& options,
                  std::ostream& out, std::ostream& err, FilePlaces& places) {
  return reportedStatus("orba36", err, [&] {
    const std::vector<std::string> names = subcommandNames();
    if (name == "serve") throw UsageError{"serve is the web server; it is not run from options"};
    if (std::find(names.begin(), names.end(), name) == names.end()) {
      Request q;
      throw UsageError{notSubcommandText(*orba36App(q, [](const char*) { return false; }), name)};
    }
    std::vector<std::string> args{name};
    for (const auto& [option, value] : options) args.push_back("--" + option + (value.empty() ? "" : "=" + value));
    return runArguments(args, out, err, places);
  });
}

}  // namespace orba
