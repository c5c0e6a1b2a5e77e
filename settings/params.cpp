// Built-in defaults and the derived-value rules of the prediction parameters.
#include "settings/params.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "settings/param_rules.h"
#include "text/text_helpers.h"

namespace orba {

namespace {
constexpr const char* kRemotes[16] = {"",  "W1", "W3", "W5", "W7", "W9", "6Y",  "CE",
                                      "G", "DL", "TA", "VU", "ZS", "JA", "VK2", "KH6"};
constexpr int16 kDaysIn[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr const char* kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";

struct NoiseClass {
  const char* code;
  const char* text;
  float level;
};
constexpr NoiseClass kNoiseClasses[] = {{"UR", "Urban", 76.8f},
                                        {"RE", "Residential", 72.5f},
                                        {"RU", "Rural", 67.2f},
                                        {"QU", "Quiet", 53.6f},
                                        {"VE", "Very Quiet", 40.5f}};

// Free-format text of a non-negative integer: a leading blank, the digits.
std::string blankNumber(int v) { return (v < 0 ? "" : " ") + std::to_string(v); }

std::string twoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

bool isLeap(int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

// SPMODES in pairs: 0 antipodean, 1 chordal hop, 2 long path, 3 site noise.
// The engine asks for the modes on every path evaluation, so a pair is
// compared in place.
bool pairIs(const std::string& sp, std::size_t k, const char (&code)[3]) {
  return sp.size() >= 2 * k + 2 && sp[2 * k] == code[0] && sp[2 * k + 1] == code[1];
}

// A stored form that holds only the site noise code gains the "off" pairs.
void setModePair(std::string& sp, std::size_t k, const char* code) {
  if (sp.size() < 8) sp = std::string(8 - sp.size(), '*') + sp;
  sp.replace(2 * k, 2, code);
}

}  // namespace

Presentation Params::presentation() const {
  if (PMODE == "S") return Presentation::SignalChart;
  if (PMODE == "B") return Presentation::BandOpenings;
  if (PMODE == "C") return Presentation::SingleCalculation;
  return Presentation::SignalNoiseChart;
}

void Params::setPresentation(Presentation m) { PMODE = std::string(1, char(m)); }

bool Params::decibels() const { return PVAR > 50; }

void Params::setDecibels(bool on) { PVAR = on ? kPvarDecibels : kPvarSUnits; }

Listing Params::listing() const {
  if (PVAR == kPvarListOnScreen) return Listing::Screen;
  if (PVAR == kPvarListOnPrinter) return Listing::Printer;
  return Listing::None;
}

bool Params::antipodean() const { return pairIs(SPMODES, 0, "XA"); }
bool Params::chordalHop() const { return pairIs(SPMODES, 1, "XC"); }
bool Params::longPath() const { return pairIs(SPMODES, 2, "XL"); }
std::string Params::siteNoise() const { return SPMODES.size() >= 8 ? SPMODES.substr(6, 2) : std::string(); }

void Params::setAntipodean(bool on) { setModePair(SPMODES, 0, on ? "XA" : "**"); }

void Params::setChordalHop(bool on) {
  setModePair(SPMODES, 1, on ? "XC" : "**");
  if (on) setLongPath(false);
}

void Params::setLongPath(bool on) { setModePair(SPMODES, 2, on ? "XL" : "**"); }

GainMode Params::gainMode() const {
  if (GAINMODE == kGainInternal) return GainMode::Antennas;
  if (GAINMODE == kGainIsotropic) return GainMode::Isotropic;
  return GainMode::UserTotal;
}

double Params::userGain() const { return leadingNumber(GAINMODE, true); }

// A value past the 16-bit range (a signal a million dB down under a severe
// storm) is held at the range's end rather than wrapped; a NaN counts as 0.
int16 CINT(double x) {
  if (std::isnan(x)) return 0;
  const double r = std::nearbyint(x);
  return r < -32768 ? int16(-32768) : r > 32767 ? int16(32767) : int16(r);
}

int16 ssnFromFlux(double flux) { return CINT((std::sqrt(0.53 - (63.75 - flux) * 0.00356) - 0.728) / 0.00178); }

int16 fluxFromSsn(double ssn) {
  double t = 0.00178 * ssn + 0.728;
  return CINT((t * t - 0.53) / 0.00356 + 63.75);
}

int16 aIndexFromK(int k) {
  constexpr int16 kA[10] = {0, 3, 7, 15, 27, 48, 80, 140, 240, 400};
  return (k >= 0 && k <= 9) ? kA[k] : 0;
}

void separateSites(Params& p) {
  const double step = kSiteStep;
  const float polar = float(kLatitudeRule.high);
  if (std::fabs(p.RLON) == std::fabs(p.LLON)) p.RLON = float(double(p.RLON) + step);
  if (std::fabs(p.RLAT) == std::fabs(p.LLAT)) p.RLAT = float(double(p.RLAT) + step);
  if (std::fabs(p.RLAT) > polar) p.RLAT = float(p.RLAT - (p.RLAT > 0 ? 1 : -1) * step);
  if (std::fabs(p.LLAT) > polar) p.LLAT = float(p.LLAT - (p.LLAT > 0 ? 1 : -1) * step);
  // A latitude that came in at 90 (a settings file, a location record) can
  // still be past the limit after one step.
  for (float* lat : {&p.RLAT, &p.LLAT})
    if (std::fabs(*lat) > polar) *lat = *lat > 0 ? polar : -polar;
  // At the pole the steps above can make the latitudes equal again (both
  // sites at the limit, or a local 90 brought down to the remote limit), and
  // the path formulas divide by their difference: the remote site moves one
  // step toward the equator.
  if (std::fabs(p.RLAT) == std::fabs(p.LLAT)) p.RLAT = float(p.RLAT - (p.RLAT > 0 ? 1 : -1) * step);
}

float truncateFrequency(double mhz) {
  // A value that came from a single (14.2 is held as 14.1999998) counts as the
  // thousandth it stands for, or keeping the present frequency would lower it.
  double y = mhz * 1000;
  double r = std::nearbyint(y);
  if (std::fabs(y - r) <= 1e-6 * std::fabs(y) + 1e-9) y = r;
  return float(std::floor(y) / 1000);
}

void resetCalendar(Params& p) {
  for (int j = 1; j <= 12; ++j) p.DAYSIN[j] = kDaysIn[j];
  p.DAYSBEFORE[1] = 0;
  for (int j = 2; j <= 12; ++j) p.DAYSBEFORE[j] = int16(p.DAYSBEFORE[j - 1] + p.DAYSIN[j - 1]);
}

void completeDate(Params& p) {
  p.LEAP = isLeap(p.YEAR) ? 1 : 0;
  p.DAYSIN[2] = int16(28 + p.LEAP);
  p.DOY = int16(p.DAYSBEFORE[p.MONTH] + p.DAY + (p.MONTH > 2 ? p.LEAP : 0));
  p.DATETEXT = blankNumber(p.DAY) + " " + std::string(kMonths + 3 * (p.MONTH - 1), 3) + blankNumber(p.YEAR);
  p.TIMETEXT = twoDigits(p.HR) + ":" + twoDigits(p.MN);
}

int daysInMonth(int year, int month) { return month == 2 ? 28 + (isLeap(year) ? 1 : 0) : int(kDaysIn[month]); }

void clockValues(Params& p, int year, int month, int day, int hour, int minute) {
  hour += p.CLOCKADJ;
  while (hour > 23) {
    hour -= 24;
    if (++day > daysInMonth(year, month)) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
  }
  while (hour < 0) {
    hour += 24;
    if (--day < 1) {
      if (--month < 1) {
        month = 12;
        --year;
      }
      day = daysInMonth(year, month);
    }
  }
  p.YEAR = int16(year);
  p.MONTH = int16(month);
  p.DAY = int16(day);
  p.HR = int16(hour);
  p.MN = int16(minute);
  completeDate(p);
}

bool applyNoiseClass(Params& p, const std::string& code) {
  for (const auto& c : kNoiseClasses) {
    if (code == c.code) {
      p.NOISETEXT = c.text;
      p.MMNOISE = c.level;
      p.SPMODES = p.SPMODES.substr(0, 6) + code;  // the site noise pair
      return true;
    }
  }
  return false;
}

std::string antennaText(const std::string& code) {
  if (code == "VE") return "Vertical";
  if (code == "DI") return "Dipole";
  if (code == "TH") return "3 El Beam";
  return "";
}

const char* defaultRemote(int k) { return (k >= 1 && k <= 15) ? kRemotes[k] : ""; }

void applyDefaults(Params& p) {
  p.LNAME = "Your Call";
  p.LTAG.clear();
  p.LLAT = 40;
  p.LLON = 100;
  p.RNAME = "London";
  p.RTAG = " (G)";
  p.RLAT = 51.5f;
  p.RLON = 0.1f;
  p.FLUX = 100;
  p.SSN = ssnFromFlux(p.FLUX);
  p.AINDEX = 12;
  p.FR = 14.2f;
  p.POWER = 120;
  p.RBW = 2800;
  p.NOISETEXT = "Residential";
  p.MMNOISE = 72.5f;
  p.ZONESAVED = "R";
  for (int i = 1; i <= 24; ++i) p.LOCNOISE[i] = int16(i);
  p.GAINMODE = kGainInternal;
  p.LANT = "TH";
  p.LANTTEXT = "3 El Beam";
  p.LANTHT = 50;
  p.RANT = "DI";
  p.RANTTEXT = "Dipole";
  p.RANTHT = 40;
  p.PMODE = "N";
  p.SPMODES = "******RE";
  for (int k = 1; k <= 15; ++k) p.REMLIST[k] = kRemotes[k];
  p.ANTIPODAL = 25;
  p.TAKEOFF = 3;
  p.CLOCKADJ = 0;
  p.FORMFEED = 0;
  for (int k = 0; k < 16; ++k) p.CLR[k] = int16(k);
}

}  // namespace orba
