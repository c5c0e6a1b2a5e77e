// Reading and writing the settings file, and the checks that make any file
// that loads safe to compute with.
#include "settings/settings_file.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <variant>
#include <vector>

#include "files/file_errors.h"
#include "files/file_io.h"
#include "files/file_places.h"
#include "settings/emissions.h"
#include "settings/param_rules.h"
#include "text/number_format.h"
#include "text/text_helpers.h"

namespace orba {

namespace {

using Item = std::variant<float*, int16*, std::string*>;

// The items of the 62 lines, in file order.
std::vector<std::vector<Item>> layout(Params& p) {
  std::vector<std::vector<Item>> lines = {
      {&p.TAKEOFF, &p.FORMFEED, &p.CLOCKADJ, &p.FR, &p.LANTTEXT},
      {&p.GAINMODE, &p.LANTHT, &p.LANT, &p.RANTTEXT, &p.RANTHT},
      {&p.RANT, &p.POWER, &p.LNAME, &p.ZONESAVED},
      {&p.LLAT, &p.LLON, &p.RTAG, &p.RNAME},
      {&p.RLAT, &p.RLON, &p.FLUX, &p.AINDEX},
      {&p.RBW, &p.SPMODES, &p.NOISETEXT, &p.MMNOISE},
  };
  for (int k = 1; k <= 15; ++k) lines.push_back({&p.REMLIST[k]});
  for (int k = 0; k <= 15; ++k) lines.push_back({&p.CLR[k]});
  for (int k = 1; k <= 24; ++k) lines.push_back({&p.LOCNOISE[k]});
  lines.push_back({&p.PMODE, &p.PVAR, &p.ANTIPODAL});
  return lines;
}

// A text item in quotes. A double quote would end the item early when the
// file is read back, so it is written as an apostrophe.
std::string quoted(const std::string& t) {
  std::string q = "\"";
  for (char c : t) q.push_back(c == '"' ? '\'' : (c == '\r' || c == '\n') ? ' ' : c);
  return q + "\"";
}

struct Token {
  std::string text;
  bool quoted = false;
};

// Splits the file into items: commas and line ends separate them; a quoted
// item may hold commas; blanks around unquoted items are dropped. A quote that
// is not closed ends at the line end.
std::vector<Token> tokens(const std::string& text) {
  std::vector<Token> out;
  std::size_t i = 0;
  const std::size_t n = text.size();
  auto lineEnd = [&](char c) { return c == '\r' || c == '\n'; };
  while (i < n) {
    // Skip blank lines.
    if (lineEnd(text[i])) {
      ++i;
      continue;
    }
    // One line.
    for (;;) {
      Token t;
      while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
      if (i < n && text[i] == '"') {
        t.quoted = true;
        ++i;
        while (i < n && text[i] != '"' && !lineEnd(text[i])) t.text.push_back(text[i++]);
        if (i < n && text[i] == '"') ++i;
        while (i < n && text[i] != ',' && !lineEnd(text[i])) ++i;  // rubbish after the quote
      } else {
        while (i < n && text[i] != ',' && !lineEnd(text[i])) t.text.push_back(text[i++]);
        while (!t.text.empty() && (t.text.back() == ' ' || t.text.back() == '\t')) t.text.pop_back();
      }
      out.push_back(t);
      if (i < n && text[i] == ',') {
        ++i;
        continue;
      }
      break;  // line end or end of text
    }
  }
  return out;
}

// A number as the file writes it: sign, digits, point, exponent (E or D,
// read as E), then read by the one number reader.
bool fileNumber(const Token& t, double& v) {
  if (t.quoted || t.text.empty()) return false;
  std::string s = t.text;
  std::size_t i = 0;
  if (s[i] == '-' || s[i] == '+') ++i;
  bool digits = false;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    ++i;
    digits = true;
  }
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      ++i;
      digits = true;
    }
  }
  if (!digits) return false;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    s[i] = 'E';
    ++i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    bool expDigits = false;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      ++i;
      expDigits = true;
    }
    if (!expDigits) return false;
  }
  return i == s.size() && readNumber(s, v);
}

bool within(double v, double lo, double hi) { return v >= lo && v <= hi; }

int errorCode(int err) {
  switch (err) {
    case ENOENT: return kFileNotFound;
    case ENOSPC:
    case EFBIG:  // past the file size limit: no room for the file, as a full disk
#ifdef EDQUOT
    case EDQUOT:
#endif
      return kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS: return kPermissionDenied;
    default: return kPathAccessError;
  }
}

}  // namespace

std::string settingsFileName() { return std::string(kProgramName) + ".INI"; }

std::string settingsText(const Params& present) {
  Params p = present;
  std::string out;
  for (const auto& line : layout(p)) {
    bool first = true;
    for (const auto& item : line) {
      if (!first) out += ",";
      first = false;
      if (const auto* f = std::get_if<float*>(&item))
        out += numberText(**f);
      else if (const auto* i = std::get_if<int16*>(&item))
        out += std::to_string(**i);
      else
        out += quoted(*std::get<std::string*>(item));
    }
    out += "\r\n";
  }
  return out;
}

int readSettingsItems(const std::string& text, Params& p) {
  const auto items = tokens(text);
  std::size_t next = 0;
  int usable = 0;
  for (const auto& line : layout(p)) {
    for (const auto& item : line) {
      if (next >= items.size()) return usable;
      const Token& t = items[next++];
      double v = 0;
      if (const auto* f = std::get_if<float*>(&item)) {
        if (fileNumber(t, v) && std::fabs(v) <= std::numeric_limits<float>::max()) {
          **f = float(v);
          ++usable;
        }
      } else if (const auto* i = std::get_if<int16*>(&item)) {
        if (fileNumber(t, v) && within(std::nearbyint(v), -32768, 32767)) {
          **i = CINT(v);
          ++usable;
        }
      } else {
        *std::get<std::string*>(item) = t.text;
        ++usable;
      }
    }
  }
  return usable;
}

void settleSettings(Params& p) {
  Params d;
  applyDefaults(d);
  auto keep = [](auto& field, auto fallback, bool ok) {
    if (!ok) field = fallback;
  };

  auto rule = [&keep](auto& field, auto fallback, const ParamRule& r) { keep(field, fallback, r.holds(field)); };

  rule(p.TAKEOFF, d.TAKEOFF, kTakeoffRule);
  keep(p.FORMFEED, d.FORMFEED, p.FORMFEED == 0 || p.FORMFEED == 1);
  rule(p.CLOCKADJ, d.CLOCKADJ, kClockAdjustRule);
  rule(p.FR, d.FR, kFrequencyRule);
  rule(p.POWER, d.POWER, kPowerRule);
  rule(p.RBW, d.RBW, kBandwidthRule);
  rule(p.FLUX, d.FLUX, kFluxRule);
  rule(p.AINDEX, d.AINDEX, kAIndexRule);
  rule(p.ANTIPODAL, d.ANTIPODAL, kAntipodalRule);
  rule(p.LANTHT, d.LANTHT, kAntennaHeightRule);
  rule(p.RANTHT, d.RANTHT, kAntennaHeightRule);
  keep(p.MMNOISE, d.MMNOISE, std::isfinite(p.MMNOISE));
  rule(p.LLAT, d.LLAT, kEarthLatitudeRule);
  rule(p.LLON, d.LLON, kEarthLongitudeRule);
  rule(p.RLAT, d.RLAT, kEarthLatitudeRule);
  // The site separation moves a remote 180 beside a local 180 one step on, and
  // the file must load back what the program saved.
  const float farthest = float(kEarthLongitudeRule.high + kSiteStep);
  keep(p.RLON, d.RLON, within(p.RLON, -farthest, farthest));

  p.GAINMODE = upper(trim(p.GAINMODE, " "));
  if (p.GAINMODE != kGainInternal && p.GAINMODE != kGainIsotropic) {
    double g = 0;
    bool ok = fileNumber(Token{p.GAINMODE, false}, g) && gainInRange(g);
    keep(p.GAINMODE, d.GAINMODE, ok);
  }
  p.LANT = upper(trim(p.LANT, " "));
  if (antennaText(p.LANT).empty()) {
    p.LANT = d.LANT;
    p.LANTTEXT = d.LANTTEXT;
  }
  p.RANT = upper(trim(p.RANT, " "));
  if (antennaText(p.RANT).empty()) {
    p.RANT = d.RANT;
    p.RANTTEXT = d.RANTTEXT;
  }
  p.ZONESAVED = upper(trim(p.ZONESAVED, " "));
  keep(p.ZONESAVED, d.ZONESAVED, isZoneCode(p.ZONESAVED));
  p.PMODE = upper(trim(p.PMODE, " "));
  keep(p.PMODE, d.PMODE, p.PMODE == "N" || p.PMODE == "S" || p.PMODE == "B" || p.PMODE == "C");
  // The file has no item for the emission: band openings loaded without one
  // rate for SSB, as the command line does.
  if (p.PMODE == "B" && !p.EMCODE) p.EMCODE = bandOpeningsEmission(kDefaultEmission);

  // A file that holds only the site-noise code gains the three "off" flags.
  std::string sp = p.SPMODES;
  if (sp.size() < 8) sp = "******" + sp;
  std::string modes = std::string(sp.substr(0, 2) == "XA" ? "XA" : "**") + (sp.substr(2, 2) == "XC" ? "XC" : "**") +
                      (sp.substr(4, 2) == "XL" ? "XL" : "**");
  p.SPMODES = modes + upper(sp.substr(6, 2));
  if (!applyNoiseClass(p, p.SPMODES.substr(6, 2))) {
    p.SPMODES = modes + "RE";
    applyNoiseClass(p, "RE");
  }

  separateSites(p);
}

// A settings file is some 750 bytes; a few kB more leave room for comments.
constexpr std::size_t kSettingsFileLimit = 16384;

SettingsResult readSettingsFile(Params& p, const std::string& path) {
  SettingsResult r;
  std::string text;
  const FileStatus read = readFile(path, kSettingsFileLimit, text);
  // A read error part-way counts as the file ending there.
  const bool partial = !read && !text.empty() && read.systemError != kFileTooLarge;
  if (!read && !partial) {
    const int err = read.systemError;
    if (err != ENOENT)
      r = SettingsResult{
          err == EISDIR || err == kNotRegularFile || err == kFileTooLarge ? kPathAccessError : errorCode(err), err};
  } else {
    applyDefaults(p);
    readSettingsItems(text, p);
    settleSettings(p);
    r.found = true;
  }
  if (!r.found) applyDefaults(p);
  p.LTAG.clear();
  p.SSN = ssnFromFlux(p.FLUX);
  return r;
}

SettingsResult writeSettingsFile(const Params& p, const std::string& path) {
  makeParentFolders(path);
  // A save that waits for another program's save to end, then replaces the
  // file whole; a write-protected file refuses it as a write would.
  const FileStatus written = writeFile(path, settingsText(p));
  if (written) return SettingsResult{0, 0, true};
  return SettingsResult{errorCode(written.systemError), written.systemError};
}

std::string settingsFailureText(const SettingsResult& r, const std::string& path, const char* doing) {
  return path + " cannot be " + doing + ": " + fileErrorText(r.reason);
}

}  // namespace orba
