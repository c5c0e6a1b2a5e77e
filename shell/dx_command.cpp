// orba36 dx: options, the log of worked entities, ranking and the three outputs.
#include "shell/dx_command.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "locations/adif_log.h"
#include "locations/callsign.h"
#include "locations/dxcc.h"
#include "locations/qth_file.h"
#include "rating/band_rating.h"
#include "rating/ranking.h"
#include "settings/amateur_bands.h"
#include "shell/dx_scan.h"
#include "shell/json_output.h"
#include "shell/presentation.h"
#include "shell/runners.h"

namespace orba::cli {

namespace {

using Json = nlohmann::ordered_json;

// The ranges of dx's own options.
constexpr ParamRule kDxHourRule{"dx hour", 0, 23, Number::Whole, ""};
// The upper limit of 24 keeps the hours distinct, because windowHours counts modulo 24 and a
// longer window would repeat them.
constexpr ParamRule kDxNextRule{"dx next", 1, 24, Number::Whole, ""};

// Splits at commas, trims blanks and tabs, and drops empty items: "40, ,20" gives "40" and "20". A
// text of commas alone gives an empty list.
std::vector<std::string> splitList(const std::string& text) {
  std::vector<std::string> out;
  std::string item;
  std::istringstream in(text);
  while (std::getline(in, item, ',')) {
    const auto b = item.find_first_not_of(" \t"), e = item.find_last_not_of(" \t");
    if (b != std::string::npos) out.push_back(item.substr(b, e - b + 1));
  }
  return out;
}

// How good a point is, for the ranking: not rated -1, else its grade (Closed
// 0, above the MUF 1, Poor 2, Fair 3, Good 4).
int grade(const DxPoint& pt, const Emission& em) { return pt.rated ? gradeOf(pt.r, em) : -1; }

// The hours of the window, in order: "22-2" wraps past midnight.
std::vector<int16> windowHours(const DxOptions& d, const Params& p) {
  if (!d.hours.empty()) {
    const std::string accepted = "H1-H2, whole GMT hours from 0 to 23 (22-2 wraps past midnight)";
    const auto dash = d.hours.find('-');
    if (dash == std::string::npos) refuse("hours", d.hours, accepted);
    const int a = int(valueIn("hours", d.hours.substr(0, dash), kDxHourRule, accepted));
    const int b = int(valueIn("hours", d.hours.substr(dash + 1), kDxHourRule, accepted));
    std::vector<int16> h;
    // The end test comes after the push, so both ends are included: 22-2 gives 22, 23, 0, 1, 2,
    // and 5-5 gives the single hour 5. The loop ends because kDxHourRule holds b within 0 to 23.
    for (int k = a;; k = (k + 1) % 24) {
      h.push_back(int16(k));
      if (k == b) break;
    }
    return h;
  }
  if (!d.next.empty()) {
    const int n = int(valueIn("next", d.next, kDxNextRule, "a whole number of hours from 1 to 24"));
    std::vector<int16> h;
    // The current hour is the first of the n: HR 22 with n 4 gives 22, 23, 0, 1.
    for (int k = 0; k < n; ++k) h.push_back(int16((p.HR + k) % 24));
    return h;
  }
  // With neither option there is exactly one hour, which the outputs then read at hour index 0.
  return {p.HR};
}

// ---------------------------------------------------------------------------
// The log: which entity was worked on which band

struct Worked {
  // Tells a run without a log from one whose log matched nothing; the outputs show worked marks
  // only when it is set.
  bool given = false;
  std::set<std::pair<std::string, std::size_t>> bands;  // (entity prefix, band index in the scan)
  std::string path;
  int qsos = 0, placed = 0;  // records read, and those placed at an entity
  bool has(const std::string& prefix, std::size_t band) const { return bands.count({prefix, band}) > 0; }
};

// The band names of the log format, those this program does not rate included.
bool adifBandName(const std::string& name) {
  // Serves only to hold back a warning: a QSO on 2M is a valid log entry even when findBand does
  // not know the band. Entries are upper case because the lookup upper-cases the name.
  static const std::set<std::string> kNames = {"2190M", "630M", "560M",  "160M", "80M",  "60M",  "40M", "30M", "20M",
                                               "17M",   "15M",  "12M",   "10M",  "8M",   "6M",   "5M",  "4M",  "2M",
                                               "1.25M", "70CM", "33CM",  "23CM", "13CM", "9CM",  "6CM", "3CM", "1.25CM",
                                               "6MM",   "4MM",  "2.5MM", "2MM",  "1MM",  "SUBMM"};
  return kNames.count(upper(name)) > 0;
}

// The scan's index of a QSO's band (bands.size() for none of them), from BAND,
// else FREQ. A BAND or FREQ that does not read is told on one line naming the
// record and the field; the QSO still counts for its entity.
std::size_t bandOf(const AdifRecord& r, const std::vector<DxBand>& bands, const std::string& path, std::ostream& err) {
  // An absent field and an empty one both read as empty text, so neither causes a warning.
  auto field = [&](const char* n) {
    auto it = r.fields.find(n);
    return it == r.fields.end() ? std::string() : it->second;
  };
  auto warn = [&](const char* name, const std::string& value, const char* what) {
    err << "orba36: warning: " << path << ": record " << r.number << ", field " << name << ": \"" << value
        << "\" is not " << what << "\n";
  };
  const AmateurBand* found = nullptr;
  const std::string b = field("BAND");
  if (!b.empty()) {
    found = findBand(b);
    if (!found && !adifBandName(b)) warn("BAND", b, "a band");
  }
  // FREQ is also consulted when BAND holds a name that findBand does not know, not just when BAND
  // is absent.
  if (!found) {
    char* end = nullptr;
    const std::string f = field("FREQ");
    const double mhz = std::strtod(f.c_str(), &end);
    // The whole field has to be a number, so "14.2 MHz" is refused. Writing the test as !(mhz > 0)
    // turns away NaN as well as zero and negative values.
    if (!f.empty() && (end == f.c_str() || *end != '\0' || !(mhz > 0))) {
      warn("FREQ", f, "a frequency in MHz");
    } else if (!f.empty()) {
      // Both band edges count as inside. A frequency outside the listed bands leaves found null,
      // without a warning.
      for (const AmateurBand& a : amateurBands())
        if (mhz >= a.low && mhz <= a.high) found = &a;
    }
  }
  // Bands are compared by address, so the scan's pointers and found have to refer to the same
  // table entries. A null found matches no scan band, since runDx stores only non-null pointers.
  for (std::size_t k = 0; k < bands.size(); ++k)
    if (bands[k].band == found) return k;
  return bands.size();
}

// Each QSO's entity: its call by the call-sign table at tablePath (beside the location
// file, else the installed one; with the entity's call areas); else the log's DXCC number; else its
// COUNTRY field matched against the names of the location file; else the
// longest prefix of the location file that begins the call.
Worked readWorked(const std::string& path, const std::string& tablePath, const std::vector<DxEntity>& entities,
                  const std::vector<DxBand>& bands, std::ostream& err) {
  Worked w;
  w.given = true;
  w.path = path;
  // Binary mode keeps the bytes as they are; ADIF fields state their length, which line-end
  // translation could put out of step.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw FileError{"--needed: the log " + path + " cannot be read"};
  std::ostringstream text;
  text << in.rdbuf();
  const AdifLog log = readAdif(text.str());
  for (const std::string& problem : log.problems) err << "orba36: warning: " << path << ": " << problem << "\n";

  CallTable table;
  std::string error;
  const bool haveTable = loadCallTable(tablePath, table, error);
  if (!haveTable)
    err << "orba36: warning: no call-sign table " << kCallTableFileName
        << " beside the location file; calls are placed by the DXCC and COUNTRY fields and the location file's "
           "prefixes\n";

  std::map<std::string, std::string> names;
  // Keys are upper-cased to match the lookup in byName. If two entities share a name, the later
  // one in the list is kept.
  for (const DxEntity& e : entities) names[upper(e.name)] = e.prefix;

  for (const AdifRecord& r : log.records) {
    ++w.qsos;
    const std::size_t band = bandOf(r, bands, path, err);
    std::vector<std::string> prefixes;
    auto field = [&](const char* n) {
      auto it = r.fields.find(n);
      return it == r.fields.end() ? std::string() : it->second;
    };
    const std::string call = upper(field("CALL"));
    CallPlace place;
    // Places a call, or a DXCC prefix treated as one, by the call-sign table. On failure it adds
    // nothing to prefixes, so the next method in the chain starts from an empty list.
    auto byTable = [&](const std::string& c) {
      if (!haveTable || c.empty() || !resolveCall(table, c, place, error)) return false;
      prefixes.push_back(place.entity);
      if (!place.area.empty()) prefixes.push_back(place.area);
      // All call areas of the entity are added too, so one QSO marks the entity and each of its
      // area records as worked. Repeats do no harm, because w.bands is a set.
      if (auto it = table.areas.find(place.entity); it != table.areas.end())
        prefixes.insert(prefixes.end(), it->second.begin(), it->second.end());
      return true;
    };
    auto byName = [&](const std::string& n) {
      auto it = names.find(upper(n));
      if (it == names.end()) return false;
      prefixes.push_back(it->second);
      return true;
    };
    // With exact set, c has to equal the prefix; otherwise it need only begin with it. The longest
    // match wins: if the list holds K and KH6, KH6ABC goes to KH6. An empty prefix can never win,
    // as it is not longer than the empty best.
    auto byPrefix = [&](const std::string& c, bool exact) {
      std::string best;
      for (const DxEntity& e : entities)
        if ((exact ? c == e.prefix : c.rfind(e.prefix, 0) == 0) && e.prefix.size() > best.size()) best = e.prefix;
      if (best.empty()) return false;
      prefixes.push_back(best);
      return true;
    };
    DxccEntity dxcc;
    int number = 0;
    const std::string dxccText = field("DXCC");
    // from_chars stops at the first character that is not a digit, so the end pointer is checked
    // below: "291" is accepted and "291A" is not.
    auto [end, ec] = std::from_chars(dxccText.data(), dxccText.data() + dxccText.size(), number);
    const bool hasDxcc =
        !dxccText.empty() && ec == std::errc() && end == dxccText.data() + dxccText.size() && dxccEntity(number, dxcc);
    // The call by the table; else the log's DXCC entity (its primary prefix
    // by the table, else as a prefix or name of the location file); else its
    // COUNTRY; else the longest prefix of the location file the call begins with.
    if (!byTable(call) && !(hasDxcc && (byTable(dxcc.prefix) || byPrefix(dxcc.prefix, true) || byName(dxcc.name))) &&
        !byName(field("COUNTRY")) && !call.empty())
      byPrefix(call, false);
    // Such a record stays counted in qsos but not in placed, so the difference between the two is
    // the number of QSOs without an entity.
    if (prefixes.empty()) continue;
    ++w.placed;
    // Tested after placed is counted: the entity was found even though there is no band index to
    // mark.
    if (band == bands.size()) continue;  // a band the scan does not hold, or none
    for (const std::string& pfx : prefixes) w.bands.insert({pfx, band});
  }
  return w;
}

// ---------------------------------------------------------------------------
// Ranking

struct Ranked {
  // Index into the scan's entities. It stays valid when the rows are sorted, because only the rows
  // move.
  std::size_t entity = 0;
  // Stays -1 when no point of the entity was rated, which is below Closed at 0.
  int bestGrade = -1;
  int16 bestPP = 0;  // the probability, which ranks points open above the MUF before their SN
  float bestSN = 0;
  std::size_t bestHour = 0, bestBand = 0;
  float DIST = 0;
  int16 LAZ = 0;
};

// Finds the entity's best hour and band by comparing every rated point with the best so far. The
// bestHour and bestBand it returns are indexes into the scan's lists, not a GMT hour or a band
// name, and mean something only if bestGrade is 0 or more.
Ranked rank(const DxScan& s, std::size_t i, const Emission& em) {
  Ranked r;
  r.entity = i;
  bool first = true;
  for (std::size_t h = 0; h < s.hours.size(); ++h)
    for (std::size_t b = 0; b < s.bands.size(); ++b) {
      const DxPoint& pt = s.at(i, h, b);
      if (!pt.rated) continue;
      // Distance and bearing come from the first rated point, whichever hour and band it has;
      // without one they stay 0.
      if (first) {
        r.DIST = pt.r.DIST;
        r.LAZ = pt.r.LAZ;
        first = false;
      }
      const Rank k = rankOf(pt.r, em);
      // The starting grade of -1 lies below every rated grade, so the first rated point can take
      // the lead.
      if (rankedBefore(k, {r.bestGrade, r.bestPP, r.bestSN})) {
        r.bestGrade = k.grade;
        r.bestPP = k.PP;
        r.bestSN = k.SN;
        r.bestHour = h;
        r.bestBand = b;
      }
    }
  return r;
}

// ---------------------------------------------------------------------------
// Output

// The band-openings colours of a point's status cell.
struct CellColour {
  int fg, bg;
};
CellColour statusColour(const DxPoint& pt, const Emission& em, const Params& p) {
  const EntryColours c = bandEntryColours(p.CLR, pt.r.status, pt.r.multipath, pt.r.SN, em);
  return {c.statusFg, c.statusBg};
}

// The PC colours in ANSI order, as the terminal shows the screens.
std::string ansi(CellColour c) {
  // PC colours have blue as 1 and red as 4 while ANSI has them the other way round, so the table
  // swaps those bits. Foregrounds 8 to 15 use the bright codes from 90: foreground 14 on
  // background 1 gives 93 and 44.
  constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int fg = c.fg & 15;
  return "\x1b[0;" + std::to_string(fg >= 8 ? 90 + kAnsi[fg - 8] : 30 + kAnsi[fg]) + ";" +
         std::to_string(40 + kAnsi[c.bg & 7]) + "m";
}

// Returns exactly n characters, cutting or filling on the right. The cut has to come first, or n -
// s.size() would wrap round to a huge unsigned count.
std::string pad(std::string s, std::size_t n) {
  if (s.size() > n) s.resize(n);
  return s + std::string(n - s.size(), ' ');
}

// Unlike pad it never cuts, so a text longer than n pushes the rest of its line to the right.
std::string rightAlign(const std::string& s, std::size_t n) {
  return s.size() >= n ? s : std::string(n - s.size(), ' ') + s;
}

// Quotes a field only if it holds a comma or a quote, and doubles the quotes inside: a,"b" becomes
// "a,""b""".
std::string csvText(const std::string& s) {
  if (s.find_first_of(",\"") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

std::string hourText(int16 h) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", int(h));
  return buf;
}

// Holds references only, so the scan, emission, parameters, log and rows must outlive it; in runDx
// they are all locals or arguments of the same call.
struct View {
  const DxScan& scan;
  const Emission& em;
  const Params& p;
  const Worked& worked;
  const std::vector<Ranked>& rows;
  std::string emission;
  bool hoursMode = false;
  int columns = 0;  // the terminal's width; 0: no limit
};

// A long line broken after its commas to fit the width (0: as it is).
std::string fitted(const std::string& line, int columns) {
  std::string out, rest = line;
  const auto width = std::size_t(columns);
  while (columns > 0 && rest.size() > width) {
    // The search starts at index width - 1, so a piece, comma included, is at most width
    // characters long. The blank after the comma is dropped at the break.
    const auto comma = rest.rfind(", ", width - 1);
    // With no comma to break at, the rest stays on one long line instead of being cut inside an
    // item.
    if (comma == std::string::npos || comma == 0) break;
    out += rest.substr(0, comma + 1) + "\n";
    rest = rest.substr(comma + 2);
  }
  return out + rest;
}

// The colours of a cell of the given status text and SN.
CellColour shadeColour(const View& v, const std::string& text, float SN, bool closed = false) {
  // A made-up point sends legend and strip letters through statusColour, so they follow the same
  // colour rules as real cells.
  DxPoint shade;
  shade.rated = true;
  shade.r.SN = SN;
  shade.r.status.text = text;
  shade.r.status.closed = closed;
  return statusColour(shade, v.em, v.p);
}

// A status in three characters: G, F, P, C or the probability ("7%").
std::string compactStatus(const BandStatus& s) {
  // Closed is tested first, whatever the text says. Otherwise a % sign marks a probability, and
  // any other word is reduced to its first letter between two blanks.
  if (s.closed) return " C ";
  if (s.text.find('%') == std::string::npos) return " " + s.text.substr(0, 1) + " ";
  std::string t = s.text.substr(s.text.find_first_not_of(' '));
  if (t.size() > 3) t.pop_back();  // 100% as 100
  return rightAlign(t, 3);
}

std::string heading(const View& v) {
  std::ostringstream h;
  auto degrees = [](float d, const char* plus, const char* minus) {
    std::ostringstream t;
    t << std::fabs(d) << (d < 0 ? minus : plus);
    return t.str();
  };
  h << "DX from " << trimRight(v.p.LNAME) << v.p.LTAG << ", " << degrees(v.p.LLAT, " N", " S") << " "
    << degrees(v.p.LLON, " W", " E") << "," << v.p.DATETEXT << " ";
  // These are the first and last hours in window order, not the smallest and largest, so a window
  // over midnight reads 22-02 GMT.
  if (v.hoursMode)
    h << hourText(v.scan.hours.front()) << "-" << hourText(v.scan.hours.back()) << " GMT";
  else
    h << v.p.TIMETEXT << " GMT";
  h << ", " << v.emission << ", flux " << v.p.FLUX << ", A index " << v.p.AINDEX << ", " << v.rows.size() << " of "
    << v.scan.entities.size() << " entities";
  return h.str();
}

void writeTerminal(const View& v, std::ostream& out, bool colour) {
  const auto& s = v.scan;
  // One column less than the terminal's width is used, which keeps text out of the last column; 0
  // still means no limit.
  out << fitted(heading(v), v.columns > 0 ? v.columns - 1 : 0) << "\n";
  const std::string reset = colour ? "\x1b[0m" : "";
  if (!v.hoursMode) {
    // Cells of six characters with the status words when they fit; else
    // cells of three (G, F, P, C, the probability) with a legend, and the
    // entity's name cut to fit.
    const int lead = 5 + 1 + 7 + 5, full = lead + 18 + 7 * int(s.bands.size());
    // A full line takes 18 columns for prefix, distance and bearing, 18 for the name and 7 per
    // band. Ten bands need 106, so a terminal of 80 columns gets the compact form.
    const bool compact = v.columns > 0 && full > v.columns;
    const std::size_t cell = compact ? 3 : 6;
    // The compact name gets what is left after 4 columns per band: 80 columns and ten bands leave
    // 80 - 1 - 18 - 40 = 21. The lower limit of 6 keeps names readable on narrow terminals, where
    // lines may then run over.
    const auto nameWidth =
        std::size_t(compact ? std::clamp(v.columns - 1 - lead - 4 * int(s.bands.size()), 6, 22) : 18);
    if (compact) {
      // Only the letter is coloured; its word follows in the terminal's normal colours.
      auto key = [&](const std::string& letter, CellColour c, const char* word) {
        out << (colour ? ansi(c) + letter + reset : letter) << " " << word;
      };
      key(" G ", shadeColour(v, "Good", float(v.em.q)), "Good ");
      key(" F ", shadeColour(v, "Fair", float(v.em.q - v.em.p)), "Fair ");
      key(" P ", shadeColour(v, "Poor", float(v.em.q - 2 * v.em.p)), "Poor ");
      key(" 7%", shadeColour(v, " 7%", float(v.em.q)), "above MUF ");
      key(" C ", shadeColour(v, "Closed", 0, true), "Closed  ");
      out << "- not used" << (v.worked.given ? "  wkd worked" : "") << "\n";
    }
    // The 6 covers the prefix's five characters and a blank, and the text after it spans the 7 and
    // 5 columns of distance and bearing. These widths must change together with those in the row
    // loop.
    out << pad("Pfx   Entity", 6 + nameWidth) << "     km  Deg";
    for (const DxBand& b : s.bands) out << " " << rightAlign(b.band->name, cell);
    out << "\n";
    for (const Ranked& r : v.rows) {
      const DxEntity& e = s.entities[r.entity];
      out << pad(e.prefix, 5) << " " << pad(e.name, nameWidth) << rightAlign(std::to_string(int(r.DIST)), 7)
          << rightAlign(std::to_string(r.LAZ), 5);
      for (std::size_t b = 0; b < s.bands.size(); ++b) {
        // Hour index 0 is the only one here, because windowHours returns a single hour outside the
        // window mode.
        const DxPoint& pt = s.at(r.entity, 0, b);
        out << " ";
        // The order of tests matters: an unrated band shows a dash even if worked, and a worked
        // band shows wkd in place of its status. In compact cells the dash is centred to line up
        // with the letters.
        if (!pt.rated) {
          out << rightAlign("-", cell - (compact ? 1 : 0)) << (compact ? " " : "");
        } else if (v.worked.given && v.worked.has(e.prefix, b)) {
          out << rightAlign("wkd", cell);
        } else {
          // The text is brought to its width before the colour codes go round it, since the codes
          // would otherwise count as characters.
          const std::string text = compact ? compactStatus(pt.r.status) : rightAlign(pt.r.status.text, 6);
          if (colour)
            out << ansi(statusColour(pt, v.em, v.p)) << text << reset;
          else
            out << text;
        }
      }
      out << "\n";
    }
    return;
  }
  // The window: each entity's best hour and band, then for each band open
  // in the window a strip of the day's 24 hours: G Good, F Fair, . not open,
  // blank outside the window, w worked on that band.
  out << "Pfx   Entity                 km  Deg  best           000000000011111111112222\n";
  out << "                                                     012345678901234567890123\n";
  for (const Ranked& r : v.rows) {
    const DxEntity& e = s.entities[r.entity];
    out << pad(e.prefix, 5) << " " << pad(e.name, 18) << rightAlign(std::to_string(int(r.DIST)), 7)
        << rightAlign(std::to_string(r.LAZ), 5) << "  ";
    // Leaves out both closed (0) and never rated (-1), for which there is no best point worth
    // naming.
    if (r.bestGrade > 0) {
      const DxPoint& best = s.at(r.entity, r.bestHour, r.bestBand);
      out << hourText(s.hours[r.bestHour]) << "z " << pad(s.bands[r.bestBand].band->name, 4) << " "
          << best.r.status.text;
    } else {
      out << "closed";
    }
    out << "\n";
    for (std::size_t b = 0; b < s.bands.size(); ++b) {
      // Indexed by GMT hour, not by position in the window, so a 22-2 window fills both ends of
      // the strip and leaves 3 to 21 blank.
      std::string strip(24, ' ');
      bool open = false;
      for (std::size_t h = 0; h < s.hours.size(); ++h) {
        const int g = grade(s.at(r.entity, h, b), v.em);
        // The dot covers everything below Fair: Poor, above the MUF, closed and not rated.
        strip[std::size_t(s.hours[h])] = g == 4 ? 'G' : g == 3 ? 'F' : '.';
        open = open || g >= 3;
      }
      if (!open) continue;
      // Trims the blanks after the last mark. There is always a mark to find, because an open band
      // has at least one G or F.
      strip.erase(strip.find_last_not_of(' ') + 1);
      const bool wkd = v.worked.given && v.worked.has(e.prefix, b);
      // 43 + 4 + 4 + 2 makes 53 columns, where the hour digits of the heading begin; a change to
      // one width has to be matched in the others.
      out << std::string(43, ' ') << pad(s.bands[b].band->name, 4) << (wkd ? " wkd" : "    ") << "  ";
      if (colour) {
        for (char c : strip) {
          if (c == 'G' || c == 'F') {
            out << ansi(shadeColour(v, c == 'G' ? "Good" : "Fair", float(c == 'G' ? v.em.q : v.em.q - v.em.p))) << c
                << reset;
          } else {
            out << c;
          }
        }
      } else {
        out << strip;
      }
      out << "\n";
    }
  }
}

// The values of one point, added to j.
void addPoint(Json& j, const DxPoint& pt, const Emission& em) {
  // A % sign in the status text is what marks a point above the MUF, the same test compactStatus
  // makes.
  const bool aboveMuf = pt.r.status.text.find('%') != std::string::npos;
  j["status"] = pt.r.status.text;
  j["rating"] = ratingWord(true, pt.r.status.closed, aboveMuf, ratingLevel(pt.r.SN, em));
  j["closed"] = pt.r.status.closed;
  j["snr_db"] = real(pt.r.SN);
  j["signal_dbm"] = real(pt.r.SS);
  j["muf_mhz"] = real(pt.r.MUF);
  j["multipath"] = pt.r.multipath;
}

void writeJson(const View& v, std::ostream& out) {
  const auto& s = v.scan;
  // The inputs as calc, chart and bands give them, less the one frequency
  // and remote site that dx has not; its bands and hours instead.
  Json inputs = inputsJson(v.p, SiteCalls{}, v.emission, v.em.RBW);
  inputs.erase("freq_mhz");
  inputs.erase("remote");
  // A window has no single time, so time_utc gives way to the list of hours, kept in window order.
  if (v.hoursMode) {
    inputs.erase("time_utc");
    Json hours = Json::array();
    for (int16 h : s.hours) hours.push_back(h);
    inputs["hours_utc"] = hours;
  }
  Json bands = Json::array();
  for (const DxBand& b : s.bands) bands.push_back(Json{{"band", b.band->name}, {"freq_mhz", real(b.FT)}});
  inputs["bands"] = bands;
  if (v.worked.given)
    inputs["log"] = Json{{"file", v.worked.path}, {"qsos", v.worked.qsos}, {"placed", v.worked.placed}};

  Json entities = Json::array();
  for (const Ranked& r : v.rows) {
    const DxEntity& e = s.entities[r.entity];
    Json j{{"prefix", e.prefix},         {"name", e.name},   {"lat", real(e.lat)}, {"lon", real(e.lon)},
           {"distance_km", int(r.DIST)}, {"beam_deg", r.LAZ}};
    // An entity that is closed throughout still gets its record, with best set to null, so readers
    // must allow for that.
    if (r.bestGrade > 0) {
      const DxPoint& best = s.at(r.entity, r.bestHour, r.bestBand);
      Json b{{"band", s.bands[r.bestBand].band->name}, {"status", best.r.status.text}, {"snr_db", real(best.r.SN)}};
      if (v.hoursMode) b["hour_utc"] = s.hours[r.bestHour];
      j["best"] = b;
    } else {
      j["best"] = nullptr;
    }
    Json perBand = Json::array();
    for (std::size_t b = 0; b < s.bands.size(); ++b) {
      // A band the emission is not used on (SSB on 30 m) has no frequency.
      Json jb{{"band", s.bands[b].band->name}, {"freq_mhz", s.bands[b].FT != 0 ? real(s.bands[b].FT) : Json()}};
      if (v.worked.given) jb["worked"] = v.worked.has(e.prefix, b);
      // Such a band carries rated false and no point values, since there was no frequency to
      // calculate at.
      if (s.bands[b].FT == 0) {
        jb["rated"] = false;
      } else if (!v.hoursMode) {
        // The shape depends on the mode: for a single hour the values sit directly in the band's
        // object, while a window puts them in one object per hour under "hours".
        addPoint(jb, s.at(r.entity, 0, b), v.em);
      } else {
        Json hours = Json::array(), open = Json::array();
        for (std::size_t h = 0; h < s.hours.size(); ++h) {
          Json ph{{"hour_utc", s.hours[h]}};
          addPoint(ph, s.at(r.entity, h, b), v.em);
          hours.push_back(ph);
          // Open means Fair or better, the same limit as for the strips of the terminal output.
          if (grade(s.at(r.entity, h, b), v.em) >= 3) open.push_back(s.hours[h]);
        }
        jb["open_hours_utc"] = open;
        jb["hours"] = hours;
      }
      perBand.push_back(jb);
    }
    j["bands"] = perBand;
    entities.push_back(j);
  }
  // ordered_json keeps keys in the order they were added, so the order of the statements above is
  // the order in the output.
  out << Json{{"format", kJsonFormat}, {"inputs", inputs}, {"entities", entities}}.dump(2) << "\n";
}

void writeCsv(const View& v, std::ostream& out) {
  const auto& s = v.scan;
  out << "prefix,name,distance_km,beam_deg,hour_utc,band,freq_mhz,status,snr_db,signal_dbm,muf_mhz,multipath"
      << (v.worked.given ? ",worked" : "") << "\n";
  for (const Ranked& r : v.rows) {
    const DxEntity& e = s.entities[r.entity];
    for (std::size_t h = 0; h < s.hours.size(); ++h)
      for (std::size_t b = 0; b < s.bands.size(); ++b) {
        const DxPoint& pt = s.at(r.entity, h, b);
        // Points that were not rated get no row, so the number of rows can differ between
        // entities.
        if (!pt.rated) continue;
        char nums[96];
        std::snprintf(nums, sizeof nums, "%.3f,%s,%.1f,%.1f,%.1f,%d", double(s.bands[b].FT),
                      csvText(pt.r.status.text).c_str(), double(pt.r.SN), double(pt.r.SS), double(pt.r.MUF),
                      pt.r.multipath ? 1 : 0);
        out << csvText(e.prefix) << "," << csvText(e.name) << "," << int(r.DIST) << "," << r.LAZ << "," << s.hours[h]
            << "," << s.bands[b].band->name << "," << nums;
        // Follows the same condition as the heading line, so that heading and rows have the same
        // number of columns.
        if (v.worked.given) out << "," << (v.worked.has(e.prefix, b) ? 1 : 0);
        out << "\n";
      }
  }
}

}  // namespace

CLI::App* addDxCommand(CLI::App& app, Options& o, DxOptions& d, bool withOptions) {
  CLI::App* dx = app.add_subcommand("dx", "Every entity of ORBA.QTH on every amateur band, best first");
  // In this case the subcommand has just its name and description, and o and d are not bound to
  // anything.
  if (!withOptions) return dx;
  commonOptions(dx, o);
  // Every entity is a remote site in turn, each band at its own frequency.
  for (const char* none : {"--remote", "--remote-prefix", "--remote-call", "--freq"})
    dx->remove_option(dx->get_option(none));
  dx->add_option("--emission", o.emission, std::string("Emission ") + kEmissionCodes + " (default SS)")
      ->type_name("CODE");
  dx->add_option("--bands", d.bands, "Bands to rate, e.g. 40,20,15 (default: 80m to 6m)")->type_name("LIST");
  dx->add_option("--min", d.min, "Hide entities whose best rating is below good, fair or poor")->type_name("RATING");
  dx->add_option("--prefix", d.prefixes, "Only these prefixes of ORBA.QTH, e.g. VK,ZL")->type_name("LIST");
  dx->add_option("--call", d.calls, "Only the entities of these call signs (placed by ORBA.PFX), e.g. VK2ABC,ZL1XX")
      ->type_name("LIST");
  auto* hours = dx->add_option("--hours", d.hours, "Best hour and band over GMT hours H1-H2")->type_name("H1-H2");
  // The exclusion matters because windowHours looks at the hours text first and would silently
  // ignore next.
  dx->add_option("--next", d.next, "Best hour and band over the next N hours")->excludes(hours)->type_name("N");
  auto* needed =
      dx->add_option("--needed", d.needed, "ADIF log: mark the bands each entity was worked on")->type_name("LOG.adi");
  // Requiring the log means that the filter in runDx always has worked data to test against.
  dx->add_flag("--only-needed", d.onlyNeeded, "Only entities open on a band not yet worked")->needs(needed);
  dx->add_option("--threads", d.threads, "Threads to compute on (default or 0: every core)")->type_name("N");
  auto* csv = dx->add_flag("--csv", d.csv, "Comma-separated output, one row per entity, hour and band");
  dx->get_option("--json")->excludes(csv);
  dx->add_flag("--no-color", d.noColor, "Plain text on a terminal too");
  return dx;
}

// Option values that need no file are checked first, then the entity list is read and narrowed,
// the log is read, and only then does the scan run. Bad input thus fails before the long
// calculation. Errors leave as exceptions, before anything is written to out.
void runDx(const Options& o, const DxOptions& d, Params& p, FilePlaces& places, std::ostream& out, std::ostream& err,
           bool terminal) {
  const std::string code = o.emission.empty() ? "SS" : upper(o.emission);
  const Emission em = emissionByCode(code);
  if (!em.known) refuse("emission", o.emission, kEmissionCodes);

  DxScan scan;
  if (d.bands.empty()) {
    // Bands that do not carry the emission stay in the list with frequency 0, so they keep their
    // column and show as not rated.
    for (const AmateurBand& b : amateurBands()) scan.bands.push_back(DxBand{&b, usualFrequency(b, code)});
  } else {
    for (const std::string& name : splitList(d.bands)) {
      const AmateurBand* b = findBand(name);
      if (!b) refuse("bands", d.bands, "bands from 80m to 6m such as 40,20,15 or 40m,20m or 7,14");
      scan.bands.push_back(DxBand{b, usualFrequency(*b, code)});
    }
    // Reached when the text holds only commas and blanks, for which splitList returns nothing.
    if (scan.bands.empty()) refuse("bands", d.bands, "bands from 80m to 6m such as 40,20,15");
  }
  // One usable band is enough; asking for SSB on 30m alone is refused here.
  if (std::none_of(scan.bands.begin(), scan.bands.end(), [](const DxBand& b) { return b.FT > 0; }))
    refuse("bands", d.bands, "a band that carries " + code);

  int minGrade = 0;
  if (!d.min.empty()) {
    const std::string m = upper(d.min);
    if (m == "GOOD")
      minGrade = 4;
    else if (m == "FAIR")
      minGrade = 3;
    else if (m == "POOR")
      minGrade = 2;
    else
      refuse("min", d.min, "good, fair or poor");
  }
  const int threads = threadsOption(d.threads);

  const bool hoursMode = !d.hours.empty() || !d.next.empty();
  scan.hours = windowHours(d, p);

  requireLocations(places);
  const std::string qth = places.qth();
  if (!dxEntities(qth, scan.entities)) throw FileError{"the location file ORBA.QTH cannot be read"};
  if (!d.prefixes.empty()) {
    std::vector<DxEntity> chosen;
    for (const std::string& want : splitList(d.prefixes)) {
      const std::string w = upper(want);
      auto it =
          std::find_if(scan.entities.begin(), scan.entities.end(), [&](const DxEntity& e) { return e.prefix == w; });
      if (it == scan.entities.end()) refuse("prefix", want, "prefixes of the location file ORBA.QTH");
      // The chosen entities keep the order in which they were asked for, which later decides
      // between rows of equal rank.
      chosen.push_back(*it);
    }
    scan.entities = chosen;
  }
  // Works on the list already narrowed by --prefix, so with both options a call must belong to one
  // of those prefixes.
  if (!d.calls.empty()) {
    CallTable table;
    std::string error;
    bool missing = false;
    if (!loadCallTable(places.companion(kCallTableFileName), table, error, &missing))
      throw FileError{missing ? std::string("the call-sign table ") + kCallTableFileName + " is missing" : error};
    std::vector<DxEntity> chosen;
    for (const std::string& want : splitList(d.calls)) {
      CallPlace call;
      if (!resolveCall(table, want, call, error)) throw UsageError{"--call: " + error};
      // The call area's record when the list has it, else the entity's.
      auto held = [&](const std::string& prefix) {
        // An empty prefix is never matched, so a call without a call area falls through to its
        // entity.
        return std::find_if(scan.entities.begin(), scan.entities.end(),
                            [&](const DxEntity& e) { return !prefix.empty() && e.prefix == prefix; });
      };
      auto it = held(call.area);
      if (it == scan.entities.end()) it = held(call.entity);
      if (it == scan.entities.end())
        throw FileError{call.call + " belongs to " + call.entity + ", which the location file ORBA.QTH does not hold"};
      // Two calls of the same entity give one row, not two.
      if (std::none_of(chosen.begin(), chosen.end(), [&](const DxEntity& e) { return e.prefix == it->prefix; }))
        chosen.push_back(*it);
    }
    scan.entities = chosen;
  }

  // The log is read after the bands and entities are final, because worked bands are stored by
  // their index in scan.bands.
  Worked worked;
  if (!d.needed.empty())
    worked = readWorked(d.needed, places.companion(kCallTableFileName), scan.entities, scan.bands, err);

  // Bands, hours and entities must not change from here on: points are looked up by their
  // positions in those three lists.
  runDxScan(p, em, scan, threads);

  std::vector<Ranked> rows;
  for (std::size_t i = 0; i < scan.entities.size(); ++i) {
    Ranked r = rank(scan, i, em);
    // Even without --min this drops entities with no rated point, as their -1 is below the default
    // of 0.
    if (r.bestGrade < minGrade) continue;
    if (d.onlyNeeded) {
      bool open = false;
      for (std::size_t b = 0; b < scan.bands.size() && !open; ++b) {
        if (worked.has(scan.entities[i].prefix, b)) continue;
        // A window counts a band as open from Fair, as its strips do. A single hour accepts
        // anything but closed, so Poor and above the MUF also keep the entity.
        for (std::size_t h = 0; h < scan.hours.size() && !open; ++h)
          open = grade(scan.at(i, h, b), em) >= (hoursMode ? 3 : 1);
      }
      if (!open) continue;
    }
    rows.push_back(r);
  }
  // Being stable, the sort leaves entities of equal rank in the order of scan.entities, so the
  // output does not vary between runs.
  std::stable_sort(rows.begin(), rows.end(), [](const Ranked& a, const Ranked& b) {
    return rankedBefore({a.bestGrade, a.bestPP, a.bestSN}, {b.bestGrade, b.bestPP, b.bestSN});
  });

  // The emission as the main menu names it ("SSB", "RTTY"), the new ones as typed.
  std::string name = emissionDisplayForm(code);
  // Strips the two blanks and the brackets of a menu form: "  (RTTY)" has 8 characters, and the 4
  // from index 3 are RTTY. Other forms pass unchanged.
  name = name.size() > 3 && name.rfind("  (", 0) == 0 ? name.substr(3, name.size() - 4) : name;
  View v{scan, em, p, worked, rows, name, hoursMode, terminalSize().columns};
  if (o.json)
    writeJson(v, out);
  else if (d.csv)
    writeCsv(v, out);
  else {
    const char* noColor = std::getenv("NO_COLOR");
    // Colour needs a terminal and can be turned off by --no-color or by a NO_COLOR variable that
    // is not empty; one set to nothing has no effect.
    const bool colour = terminal && !d.noColor && !(noColor && *noColor);
    writeTerminal(v, out, colour);
  }
}

}  // namespace orba::cli
