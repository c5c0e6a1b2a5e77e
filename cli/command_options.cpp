// The options every prediction subcommand shares: their rules, their lines
// in --help, and the steps that turn them into prediction parameters.
#include "cli/command_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <optional>

#include "cliwords/errors.h"
#include "engine/noise_table.h"
#include "locations/callsign.h"
#include "locations/qth_file.h"
#include "settings/emissions.h"
#include "settings/param_rules.h"
#include "settings/settings_file.h"
#include "text/clock.h"
#include "text/text_helpers.h"

namespace orba::cli {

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
    messageLine(err) << settingsFailureText(r, path, "read") << "; using the built-in defaults\n";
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

bool readDateOption(const std::string& text, int& year, int& month, int& day) {
  return text.size() == 10 && text[4] == '-' && text[7] == '-' && readWhole(text.substr(0, 4), year) &&
         readWhole(text.substr(5, 2), month) && readWhole(text.substr(8, 2), day) && kYearRule.holds(year) &&
         kMonthRule.holds(month) && day >= kDayRule.low && day <= daysInMonth(year, month);
}

bool readTimeOption(const std::string& text, int& hour, int& minute) {
  const auto colon = text.find(':');
  return colon != std::string::npos && readWhole(text.substr(0, colon), hour) &&
         readWhole(text.substr(colon + 1), minute) && kHourRule.holds(hour) && kMinuteRule.holds(minute);
}

namespace {

// --date and --time over the clock's date and time.
void applyDateAndTime(const Options& o, Params& p) {
  clockTime(p);
  if (!o.date.empty()) {
    int y, m, d;
    if (!readDateOption(o.date, y, m, d))
      refuse("date", o.date, "YYYY-MM-DD with a year " + fromTo(kYearRule) + " and a day of that month");
    p.YEAR = int16(y);
    p.MONTH = int16(m);
    p.DAY = int16(d);
  }
  if (!o.time.empty()) {
    int h, m;
    if (!readTimeOption(o.time, h, m))
      refuse("time", o.time,
             "HH:MM (GMT) with the hour " + fromTo(kHourRule) + " and the minute " + fromTo(kMinuteRule));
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
// Options

// The date and time, and the solar and geomagnetic activity.
void timeAndActivityOptions(CLI::App* c, Options& o) {
  addOption(c, "date", o.date, "Date YYYY-MM-DD (default: the clock)");
  addOption(c, "time", o.time, "Time HH:MM GMT (default: the clock with its adjustment)");
  auto* flux = addOption(c, "flux", o.flux, "10.7 cm solar flux, " + span(kFluxRule));
  addOption(c, "ssn", o.ssn, "Sunspot number, " + span(kSsnRule))->excludes(flux);
  auto* a = addOption(c, "a-index", o.aIndex, "Geomagnetic A index, " + span(kAIndexRule));
  addOption(c, "k-index", o.kIndex, "Geomagnetic K index, " + span(kKIndexRule))->excludes(a);
}

// Where the indices come from, and the output's form.
void solarAndJsonOptions(CLI::App* c, Options& o) {
  addOption(c, "solar", o.solar,
            "Today's flux, A and K index from the alert bulletin or the JSON products (files or http(s) URLs, "
            "comma-separated, \"standard\" for the three public products; also ORBA_SOLAR)");
  addFlag(c, "json", o.json, "Machine-readable output");
}

void commonOptions(CLI::App* c, Options& o, std::initializer_list<const char*> without) {
  auto* local =
      addOption(c, "local", o.local,
                "Local site LAT,LON (degrees, north and west positive) or Maidenhead locator (JN58td: its centre)");
  auto* remote =
      addOption(c, "remote", o.remote,
                "Remote site LAT,LON (degrees, north and west positive) or Maidenhead locator (FN31: its centre)");
  auto* localPrefix = addOption(c, "local-prefix", o.localPrefix, "Local site by prefix of ORBA.QTH")->excludes(local);
  auto* remotePrefix =
      addOption(c, "remote-prefix", o.remotePrefix, "Remote site by prefix of ORBA.QTH")->excludes(remote);
  addOption(c, "local-call", o.localCall, "Local site by call sign (the country list in ORBA.PFX)")
      ->excludes(local)
      ->excludes(localPrefix);
  addOption(c, "remote-call", o.remoteCall, "Remote site by call sign (the country list in ORBA.PFX)")
      ->excludes(remote)
      ->excludes(remotePrefix);
  timeAndActivityOptions(c, o);
  addOption(c, "freq", o.freq, "Frequency, " + span(kFrequencyRule) + " MHz");
  addOption(c, "power", o.power, "Remote transmitter power, " + span(kPowerRule) + " W");
  addOption(c, "bandwidth", o.bandwidth, "Receiver bandwidth, " + span(kBandwidthRule) + " Hz");
  addOption(c, "noise", o.noise, "Site noise UR, RE, RU, QU or VE");
  addOption(c, "zone", o.zone, "Noise zone " + zoneList("-"));
  const std::string antenna =
      "VE, DI:FEET or TH:FEET (" + span(kAntennaHeightRule) + " ft; a dipole or beam needs its height)";
  addOption(c, "local-antenna", o.localAntenna, antenna);
  addOption(c, "remote-antenna", o.remoteAntenna, antenna);
  addOption(c, "gain", o.gain,
            "INT, ISO or total gain in dB (" + limitText(kGainAbove) + " < dB < " + limitText(kGainBelow) + ", not 0)");
  addOption(c, "takeoff", o.takeoff, "Minimum takeoff angle, " + span(kTakeoffRule) + " degrees");
  addOption(c, "antipodal", o.antipodal, "Maximum antipodal focusing gain, " + span(kAntipodalRule) + " %");
  auto* lp = addFlag(c, "long-path", o.longPath, "Long path");
  addFlag(c, "chordal", o.chordal, "Chordal hop")->excludes(lp);
  addFlag(c, "antipodean", o.antipodean, "Antipodean enhancement");
  solarAndJsonOptions(c, o);
  for (const char* name : without) c->remove_option(c->get_option(name));
}

}  // namespace orba::cli
