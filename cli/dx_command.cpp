// orba36 dx: options, the log of worked entities, ranking and the three outputs.
#include "cli/dx_command.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "cli/json_output.h"
#include "files/file_io.h"
#include "locations/adif_log.h"
#include "locations/callsign.h"
#include "locations/dxcc.h"
#include "locations/qth_file.h"
#include "rating/band_rating.h"
#include "rating/ranking.h"
#include "report/presentation.h"
#include "runners/dx_scan.h"
#include "runners/runners.h"
#include "screen/codepage.h"
#include "screen/pc_colours.h"
#include "screen/terminal_size.h"
#include "settings/amateur_bands.h"
#include "settings/emissions.h"
#include "settings/site.h"
#include "text/text_helpers.h"

namespace orba::cli {

namespace {

using Json = nlohmann::ordered_json;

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
    const std::string accepted = "H1-H2, whole GMT hours " + fromTo(kHourRule) + " (22-2 wraps past midnight)";
    const auto dash = d.hours.find('-');
    if (dash == std::string::npos) refuse("hours", d.hours, accepted);
    const int a = int(valueIn("hours", d.hours.substr(0, dash), kHourRule, accepted));
    const int b = int(valueIn("hours", d.hours.substr(dash + 1), kHourRule, accepted));
    std::vector<int16> h;
    for (int k = a;; k = (k + 1) % 24) {
      h.push_back(int16(k));
      if (k == b) break;
    }
    return h;
  }
  if (!d.next.empty()) {
    const int n = int(valueIn("next", d.next, kHoursAheadRule, "a whole number of hours " + fromTo(kHoursAheadRule)));
    std::vector<int16> h;
    for (int k = 0; k < n; ++k) h.push_back(int16((p.HR + k) % 24));
    return h;
  }
  return {p.HR};
}

// ---------------------------------------------------------------------------
// The log: which entity was worked on which band

struct Worked {
  bool given = false;
  std::set<std::pair<std::string, std::size_t>> bands;  // (entity prefix, band index in the scan)
  std::string path;
  int qsos = 0, placed = 0;  // records read, and those placed at an entity
  bool has(const std::string& prefix, std::size_t band) const { return bands.count({prefix, band}) > 0; }
};

// What a QSO of the log is placed and marked by: all that is kept of it.
struct LoggedQso {
  int number = 0;  // its record's number in the log
  std::string call, band, freq, dxcc, country, state;
};

struct ReadLog {
  std::vector<LoggedQso> qsos;
  std::vector<std::string> problems;  // the reader's, each told as a warning
  std::string refused;                // why the file is no log the reader reads
};

// A log of a lifetime of QSOs fits well within the bound; it is read a
// block at a time, so the bound is no measure of the memory it takes.
constexpr std::size_t kLogLimit = std::size_t(1) << 30;

std::atomic<std::size_t> logReads{0};

// The log at path as the reader leaves it; throws FileError when it cannot
// be read.
std::shared_ptr<const ReadLog> readLogFile(const std::string& path) {
  auto log = std::make_shared<ReadLog>();
  auto field = [](AdifRecord& r, const char* name) {
    auto it = r.fields.find(name);
    return it == r.fields.end() ? std::string() : std::move(it->second);
  };
  LogReader reader(
      {"CALL", "BAND", "FREQ", "DXCC", "COUNTRY", "STATE"},
      [&](AdifRecord&& r) {
        log->qsos.push_back(LoggedQso{r.number, field(r, "CALL"), field(r, "BAND"), field(r, "FREQ"), field(r, "DXCC"),
                                      field(r, "COUNTRY"), field(r, "STATE")});
      },
      [&](const std::string& p) { log->problems.push_back(p); });
  ++logReads;
  if (const FileStatus s = readFileBlocks(path, kLogLimit, [&](std::string_view b) { reader.feed(b); }); !s)
    throw FileError{"--needed: the log " + quotable(s.message, 4096)};
  reader.finish();
  log->refused = reader.refused();
  log->qsos.shrink_to_fit();
  return log;
}

// The file as a reading saw it: the same identity, size and times, the same log.
struct FileIdentity {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  std::int64_t mtime = 0, ctime = 0;  // ns
  bool operator==(const FileIdentity&) const = default;
};

// The log read last, kept while its file stays as it was: orba36 serve marks
// every dx list from one reading of its --needed log, and reads it again only
// once the file changes.
std::shared_ptr<const ReadLog> readLog(const std::string& path) {
  static std::mutex mutex;
  static std::string keptPath;
  static FileIdentity keptAs;
  static std::shared_ptr<const ReadLog> kept;
  struct stat st {};
  const bool known = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  FileIdentity now;
  if (known)
    now = FileIdentity{st.st_dev, st.st_ino, st.st_size,
                       std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                       std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
  {
    const std::lock_guard lock(mutex);
    if (known && kept && keptPath == path && keptAs == now) return kept;
  }
  std::shared_ptr<const ReadLog> log = readLogFile(path);
  if (known) {
    const std::lock_guard lock(mutex);
    keptPath = path;
    keptAs = now;
    kept = log;
  }
  return log;
}

// Where a QSO's band puts it: at a band of the scan (its index), on a band of
// the log format the predictions do not cover (its name), or nowhere.
struct QsoBand {
  std::size_t scan = std::string::npos;
  std::string outside;  // "2m", "160m"
};

// A QSO's band, from BAND (a band of the log format's list), else from FREQ
// (inside a band of that list: one of the predictions' bands by name).
// A BAND or FREQ that does not read is told on one line naming the record
// and the field; the QSO still counts for its entity.
QsoBand bandOf(const LoggedQso& q, const std::vector<DxBand>& bands, const std::string& path, std::ostream& err) {
  auto warn = [&](const char* name, const std::string& value, const std::string& what) {
    err << "orba36: warning: " << path << ": record " << q.number << ", field " << name << ": \"" << quotable(value)
        << "\" is " << what << "\n";
  };
  QsoBand out;
  const AmateurBand* found = nullptr;
  if (!q.band.empty()) {
    found = findBand(q.band);
    if (!found && adifBandName(q.band)) {
      for (char c : q.band) out.outside += char(std::tolower(static_cast<unsigned char>(c)));
    } else if (!found) {
      warn("BAND", q.band, "not a band");
    }
  }
  if (!found && out.outside.empty() && !q.freq.empty()) {
    double mhz = 0;
    if (!readNumber(q.freq, mhz) || !(mhz > 0)) {
      warn("FREQ", q.freq, "not a frequency in MHz");
    } else if (!(found = bandAt(mhz))) {
      const std::string name = adifBandAt(mhz);
      if (name.empty())
        warn("FREQ", q.freq, "in no amateur band");
      else if (!(found = findBand(name)))
        out.outside = name;
    }
  }
  for (std::size_t k = 0; k < bands.size(); ++k)
    if (bands[k].band == found) out.scan = k;
  return out;
}

// The records a call, prefix or name places (the entity's, then its area's).
struct Found {
  std::string entity, area;
};

// Places a QSO at a record of the location file: by the log's DXCC entity
// where it gives one the location file holds (with the call's own area of
// that entity, by the call-sign table), as the award services confirm it;
// else its call by the call-sign table (its entity and call area); else its
// COUNTRY field matched against the names of the location file; else the
// longest prefix of the location file that begins the call.
class QsoPlacer {
 public:
  QsoPlacer(const CallTable* table, const std::vector<DxEntity>& records) : table_(table), records_(records) {
    for (const DxEntity& e : records) names_.emplace(upper(e.name), e.prefix);
    // The entities whose QSOs carry a U.S. state: the USA, Alaska and Hawaii.
    for (int number : {291, 6, 110})
      if (Found f; byDxcc(number, f)) stateEntities_.insert(f.entity);
  }

  bool place(const LoggedQso& q, Found& f) {
    const std::string call = upper(q.call);
    int number = 0;
    auto [end, ec] = std::from_chars(q.dxcc.data(), q.dxcc.data() + q.dxcc.size(), number);
    const bool hasDxcc = !q.dxcc.empty() && ec == std::errc() && end == q.dxcc.data() + q.dxcc.size();
    if (hasDxcc && byDxcc(number, f)) {
      if (table_ && !call.empty()) f.area = callAreaIn(*table_, f.entity, call);
      return true;
    }
    return byTable(call, f) || byName(q.country, f) || (!call.empty() && byPrefix(call, false, f));
  }

  // Whether the entity's QSOs carry a U.S. state.
  bool carriesState(const std::string& entity) const { return stateEntities_.count(entity) > 0; }

 private:
  bool byTable(const std::string& c, Found& f) {
    CallPlace place;
    if (!table_ || c.empty() || !resolveCall(*table_, c, place, error_)) return false;
    f = Found{place.entity, place.area};
    return true;
  }
  bool byName(const std::string& n, Found& f) const {
    auto it = names_.find(upper(n));
    if (it == names_.end()) return false;
    f = Found{it->second, it->second};
    return true;
  }
  bool byPrefix(const std::string& c, bool exact, Found& f) const {
    std::string best;
    for (const DxEntity& e : records_)
      if ((exact ? c == e.prefix : c.rfind(e.prefix, 0) == 0) && e.prefix.size() > best.size()) best = e.prefix;
    if (best.empty()) return false;
    f = Found{best, best};
    return true;
  }
  bool byDxcc(int number, Found& f) {
    DxccEntity dxcc;
    return dxccEntity(number, dxcc) &&
           (byTable(dxcc.prefix, f) || byPrefix(dxcc.prefix, true, f) || byName(dxcc.name, f));
  }

  const CallTable* table_;
  const std::vector<DxEntity>& records_;
  std::map<std::string, std::string> names_;  // the location file's names, in capitals, to their prefixes
  std::set<std::string> stateEntities_;
  std::string error_;  // why the table placed no call; the log's warning says it its own way
};

// The key of the row of list a placed QSO marks: its entity, its call area,
// or "ST" and the U.S. state of its STATE field when the QSO is in the USA,
// Alaska or Hawaii; empty for none.
std::string rowKey(const DxList& list, const Found& f, const QsoPlacer& placer, const LoggedQso& q) {
  if (list.by == DxBy::Entity) return f.entity;
  if (list.by == DxBy::Area) return f.area;
  if (!placer.carriesState(f.entity)) return {};
  const std::string state = upper(q.state);
  return state.size() == 2 ? "ST" + state : std::string();
}

// The log's QSOs on bands the predictions do not cover, and those without a
// band, in one line: "12 QSOs on bands the predictions do not cover: 2m 10,
// 70cm 2".
std::string outsideLine(const std::map<std::string, int>& outside, int none) {
  std::vector<std::pair<std::string, int>> counts(outside.begin(), outside.end());
  std::stable_sort(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  int total = 0;
  std::string each;
  for (const auto& [band, n] : counts) {
    total += n;
    each += (each.empty() ? "" : ", ") + band + " " + std::to_string(n);
  }
  std::string line;
  if (total > 0)
    line = std::to_string(total) + (total == 1 ? " QSO on a band" : " QSOs on bands") +
           " the predictions do not cover: " + each;
  if (none > 0)
    line += (line.empty() ? "" : "; ") + std::to_string(none) + (none == 1 ? " QSO gives" : " QSOs give") +
            " neither BAND nor FREQ";
  return line;
}

// Each QSO's place, as QsoPlacer finds it. The QSO marks its band for the row
// of list that holds that place (rowKey).
Worked readWorked(const std::string& path, const CallTable* table, const DxList& list,
                  const std::vector<DxEntity>& records, const std::vector<DxBand>& bands, std::ostream& err) {
  Worked w;
  w.given = true;
  w.path = path;
  const std::shared_ptr<const ReadLog> log = readLog(path);
  const std::string shown = quotable(path, 4096);
  if (!log->refused.empty()) throw FileError{"--needed: " + shown + ": " + log->refused};
  for (const std::string& problem : log->problems) err << "orba36: warning: " << shown << ": " << problem << "\n";
  if (log->qsos.empty()) throw FileError{"--needed: " + shown + " holds no record: not an ADIF or ADX log"};
  QsoPlacer placer(table, records);
  std::map<std::string, int> outside;
  int none = 0;
  for (const LoggedQso& q : log->qsos) {
    ++w.qsos;
    const QsoBand band = bandOf(q, bands, shown, err);
    if (!band.outside.empty()) ++outside[band.outside];
    if (q.band.empty() && q.freq.empty()) ++none;
    Found f;
    if (!placer.place(q, f)) {
      err << "orba36: warning: " << shown << ": record " << q.number << ": the call " << quotable(upper(q.call))
          << " is of no entity of the location file; left out\n";
      continue;
    }
    ++w.placed;
    if (band.scan == std::string::npos) continue;  // a band the scan does not hold, or none
    const std::string key = rowKey(list, f, placer, q);
    if (key.empty()) continue;
    if (const std::size_t row = list.rowOf(key); row != std::string::npos)
      w.bands.insert({list.rows[row].prefix, band.scan});
  }
  if (const std::string line = outsideLine(outside, none); !line.empty())
    err << "orba36: warning: " << shown << ": " << line << "\n";
  return w;
}

// ---------------------------------------------------------------------------
// Ranking

struct Ranked {
  std::size_t row = 0;     // the row of the list
  std::size_t entity = 0;  // the record of the scan it is rated at
  int bestGrade = -1;
  int16 bestPP = 0;  // the probability, which ranks points open above the MUF before their SN
  float bestSN = 0;
  std::size_t bestHour = 0, bestBand = 0;
  float DIST = 0;
  int16 LAZ = 0;
};

Ranked rank(const DxScan& s, std::size_t i, const Emission& em) {
  Ranked r;
  r.entity = i;
  bool first = true;
  for (std::size_t h = 0; h < s.hours.size(); ++h)
    for (std::size_t b = 0; b < s.bands.size(); ++b) {
      const DxPoint& pt = s.at(i, h, b);
      if (!pt.rated) continue;
      if (first) {
        r.DIST = pt.r.DIST;
        r.LAZ = pt.r.LAZ;
        first = false;
      }
      const Rank k = rankOf(pt.r, em);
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

// The PC colours as the terminal shows the screens.
std::string ansi(CellColour c) { return "\x1b[0;" + pcColourCodes(c.fg & 15, c.bg & 7, terminalColourDepth()) + "m"; }

std::string pad(std::string s, std::size_t n) {
  if (s.size() > n) s.resize(n);
  return s + std::string(n - s.size(), ' ');
}

std::string rightAlign(const std::string& s, std::size_t n) {
  return s.size() >= n ? s : std::string(n - s.size(), ' ') + s;
}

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

struct View {
  const DxScan& scan;
  const DxList& list;
  const Emission& em;
  const Params& p;
  const Worked& worked;
  const std::vector<Ranked>& rows;
  std::string code, emission;  // the emission's code ("SS") and its name ("SSB")
  bool hoursMode = false;
  int columns = 0;            // the terminal's width; 0: no limit
  bool localIsPoint = false;  // --local gave the site by its coordinates alone
  int threads = 0;
};

// What the rows are, in the heading and the column heads.
const char* rowsWord(DxBy by) { return by == DxBy::State ? "states" : by == DxBy::Area ? "call areas" : "entities"; }
const char* rowHead(DxBy by) { return by == DxBy::State ? "State" : by == DxBy::Area ? "Call area" : "Entity"; }

// The name of a row in width characters: an entity rated at a call area
// names the area after its own name ("United States (W6)").
std::string rowName(const View& v, const Ranked& r, std::size_t width) {
  const DxRow& row = v.list.rows[r.row];
  const DxEntity& at = v.scan.entities[r.entity];
  if (at.prefix == row.prefix) return pad(row.name, width);
  const std::string tag = " (" + at.prefix + ")";
  std::string name = row.name.substr(0, width > tag.size() ? width - tag.size() : 0);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return pad(name + tag, width);
}

// A long line broken after its commas to fit the width (0: as it is).
std::string fitted(const std::string& line, int columns) {
  std::string out, rest = line;
  const auto width = std::size_t(columns);
  while (columns > 0 && rest.size() > width) {
    const auto comma = rest.rfind(", ", width - 1);
    if (comma == std::string::npos || comma == 0) break;
    out += rest.substr(0, comma + 1) + "\n";
    rest = rest.substr(comma + 2);
  }
  return out + rest;
}

// The colours of a cell of the given status text and SN.
CellColour shadeColour(const View& v, const std::string& text, float SN, bool closed = false, bool multipath = false) {
  DxPoint shade;
  shade.rated = true;
  shade.r.SN = SN;
  shade.r.status.text = text;
  shade.r.status.closed = closed;
  shade.r.multipath = multipath;
  return statusColour(shade, v.em, v.p);
}

// The key to the ground of a multipath cell, which only colour shows.
constexpr const char* kMultipathKey = "multipath (the two paths within 10 dB)";

// A status in three characters: G, F, P, C or the probability ("7%").
std::string compactStatus(const BandStatus& s) {
  if (s.closed) return " C ";
  if (s.text.find('%') == std::string::npos) return " " + s.text.substr(0, 1) + " ";
  std::string t = s.text.substr(s.text.find_first_not_of(' '));
  if (t.size() > 3) t.pop_back();  // 100% as 100
  return rightAlign(t, 3);
}

std::string heading(const View& v) {
  const Heading f = presentationHeading(v.p);
  std::ostringstream h;
  // A site given by its coordinates alone is named by them, once.
  h << "DX from ";
  if (!v.localIsPoint) h << trimRight(f.local.name) << f.local.tag << ", ";
  h << pointName(f.local.lat, f.local.lon) << "," << f.dateText << " ";
  if (v.hoursMode)
    h << hourText(v.scan.hours.front()) << "-" << hourText(v.scan.hours.back()) << " GMT";
  else
    h << f.timeText << " GMT";
  // Places of the location file that the call-sign table does not know are
  // counted apart: they are no entities.
  auto locations = [&](const auto& rows, auto rowOf) {
    return std::count_if(rows.begin(), rows.end(), [&](const auto& r) { return rowOf(r).location; });
  };
  const auto shownPlaces = locations(v.rows, [&](const Ranked& r) -> const DxRow& { return v.list.rows[r.row]; });
  const auto allPlaces = locations(v.list.rows, [](const DxRow& r) -> const DxRow& { return r; });
  h << ", " << v.emission << ", flux " << f.flux << ", A index " << f.aIndex << ", " << v.rows.size() - shownPlaces
    << " of " << v.list.rows.size() - allPlaces << " " << rowsWord(v.list.by);
  if (allPlaces > 0) h << ", " << shownPlaces << " of " << allPlaces << " locations";
  return h.str();
}

// One hour: a row per entity, a cell per band.
void writeHourTable(const View& v, std::ostream& out, bool colour) {
  const auto& s = v.scan;
  const std::string reset = colour ? "\x1b[0m" : "";
  // Cells of six characters with the status words when they fit; else
  // cells of three (G, F, P, C, the probability) with a legend, and the
  // entity's name cut to fit.
  const int lead = 5 + 1 + 7 + 5, full = lead + 18 + 7 * int(s.bands.size());
  const bool compact = v.columns > 0 && full > v.columns;
  const std::size_t cell = compact ? 3 : 6;
  const auto nameWidth = std::size_t(compact ? std::clamp(v.columns - 1 - lead - 4 * int(s.bands.size()), 6, 22) : 18);
  if (compact) {
    auto key = [&](const std::string& letter, CellColour c, const char* word) {
      out << (colour ? ansi(c) + letter + reset : letter) << " " << word;
    };
    key(" G ", shadeColour(v, "Good", float(v.em.q)), "Good ");
    key(" F ", shadeColour(v, "Fair", float(v.em.q - v.em.p)), "Fair ");
    key(" P ", shadeColour(v, "Poor", float(v.em.q - 2 * v.em.p)), "Poor ");
    key(" 7%", shadeColour(v, " 7%", float(v.em.q)), "above MUF ");
    key(" C ", shadeColour(v, "Closed", 0, true), "Closed  ");
    if (colour) key("   ", shadeColour(v, "Good", float(v.em.q), false, true), "multipath  ");
    out << "- not used" << (v.worked.given ? "  wkd worked" : "") << "\n";
  }
  out << pad(std::string("Pfx   ") + rowHead(v.list.by), 6 + nameWidth) << "     km  Deg";
  for (const DxBand& b : s.bands) out << " " << rightAlign(b.band->name, cell);
  out << "\n";
  for (const Ranked& r : v.rows) {
    const DxRow& row = v.list.rows[r.row];
    out << pad(row.prefix, 5) << " " << rowName(v, r, nameWidth) << rightAlign(std::to_string(int(r.DIST)), 7)
        << rightAlign(std::to_string(r.LAZ), 5);
    for (std::size_t b = 0; b < s.bands.size(); ++b) {
      const DxPoint& pt = s.at(r.entity, 0, b);
      out << " ";
      // A band worked is wkd, whether the emission is used on it or not, as
      // the JSON and CSV say it.
      if (v.worked.given && v.worked.has(row.prefix, b)) {
        out << rightAlign("wkd", cell);
      } else if (!pt.rated) {
        out << rightAlign("-", cell - (compact ? 1 : 0)) << (compact ? " " : "");
      } else {
        const std::string text = compact ? compactStatus(pt.r.status) : rightAlign(pt.r.status.text, 6);
        if (colour)
          out << ansi(statusColour(pt, v.em, v.p)) << text << reset;
        else
          out << text;
      }
    }
    out << "\n";
  }
  // The status words need no key; the multipath ground does.
  if (colour && !compact)
    out << ansi(shadeColour(v, "Good", float(v.em.q), false, true)) << std::string(cell, ' ') << reset << " "
        << kMultipathKey << "\n";
}

// A window of hours: each entity's best hour and band, and a strip a band.
void writeWindowTable(const View& v, std::ostream& out, bool colour) {
  const auto& s = v.scan;
  const std::string reset = colour ? "\x1b[0m" : "";
  // The window: each entity's best hour and band, then for each band open
  // in the window a strip of the day's 24 hours: G Good, F Fair, . not open,
  // blank outside the window, w worked on that band.
  out << pad(std::string("Pfx   ") + rowHead(v.list.by), 24)
      << "     km  Deg  best           000000000011111111112222\n";
  out << "                                                     012345678901234567890123\n";
  for (const Ranked& r : v.rows) {
    const DxRow& row = v.list.rows[r.row];
    out << pad(row.prefix, 5) << " " << rowName(v, r, 18) << rightAlign(std::to_string(int(r.DIST)), 7)
        << rightAlign(std::to_string(r.LAZ), 5) << "  ";
    if (r.bestGrade > 0) {
      const DxPoint& best = s.at(r.entity, r.bestHour, r.bestBand);
      out << hourText(s.hours[r.bestHour]) << "z " << pad(s.bands[r.bestBand].band->name, 4) << " "
          << best.r.status.text;
    } else {
      out << "closed";
    }
    out << "\n";
    for (std::size_t b = 0; b < s.bands.size(); ++b) {
      std::string strip(24, ' ');
      bool open = false;
      for (std::size_t h = 0; h < s.hours.size(); ++h) {
        const int g = grade(s.at(r.entity, h, b), v.em);
        strip[std::size_t(s.hours[h])] = g == 4 ? 'G' : g == 3 ? 'F' : '.';
        open = open || g >= 3;
      }
      if (!open) continue;
      strip.erase(strip.find_last_not_of(' ') + 1);
      const bool wkd = v.worked.given && v.worked.has(row.prefix, b);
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

void writeTerminal(const View& v, std::ostream& out, bool colour) {
  out << fitted(heading(v), v.columns > 0 ? v.columns - 1 : 0) << "\n";
  if (v.hoursMode)
    writeWindowTable(v, out, colour);
  else
    writeHourTable(v, out, colour);
}

// The rating word of a point ("good", "above_muf", "closed"), as bands gives it.
std::string pointRating(const DxPoint& pt, const Emission& em) {
  const bool aboveMuf = pt.r.status.text.find('%') != std::string::npos;
  return ratingWord(true, pt.r.status.closed, aboveMuf, ratingLevel(pt.r.SN, em));
}

// The values of one point, in the open object.
void writePoint(JsonText& w, const DxPoint& pt, const Emission& em) {
  w.key("status").value(pt.r.status.text);
  w.key("rating").value(pointRating(pt, em));
  w.key("closed").value(pt.r.status.closed);
  w.key("snr_db").real(pt.r.SN);
  w.key("signal_dbm").real(pt.r.SS);
  w.key("muf_mhz").real(pt.r.MUF);
  w.key("multipath").value(pt.r.multipath);
}

// One row of the JSON list, written straight as text: a day of rows is
// thousands of points, too many to build as objects first.
void writeRow(JsonText& w, const View& v, const Ranked& r) {
  const auto& s = v.scan;
  const DxRow& row = v.list.rows[r.row];
  const DxEntity& at = s.entities[r.entity];
  w.beginObject();
  w.key("prefix").value(row.prefix);
  w.key("name").value(codePageTextUtf8(row.name));
  if (v.list.by == DxBy::Entity) {
    w.key("area");
    if (at.prefix == row.prefix)
      w.null();
    else
      w.beginObject().key("prefix").value(at.prefix).key("name").value(codePageTextUtf8(at.name)).endObject();
  }
  if (v.list.by == DxBy::Area) w.key("entity").value(row.entity);
  if (v.list.by == DxBy::Entity) w.key("location").value(row.location);
  w.key("lat").real(at.lat);
  w.key("lon").real(at.lon);
  w.key("distance_km").value(int(r.DIST));
  w.key("beam_deg").value(int(r.LAZ));
  w.key("best");
  if (r.bestGrade > 0) {
    const DxPoint& best = s.at(r.entity, r.bestHour, r.bestBand);
    w.beginObject();
    w.key("band").value(s.bands[r.bestBand].band->name);
    w.key("status").value(best.r.status.text);
    w.key("snr_db").real(best.r.SN);
    if (v.hoursMode) w.key("hour_utc").value(int(s.hours[r.bestHour]));
    w.endObject();
  } else {
    w.null();
  }
  w.key("bands").beginArray();
  for (std::size_t b = 0; b < s.bands.size(); ++b) {
    w.beginObject();
    w.key("band").value(s.bands[b].band->name);
    // A band the emission is not used on (SSB on 30 m) has no frequency.
    w.key("freq_mhz");
    if (s.bands[b].FT != 0)
      w.real(s.bands[b].FT);
    else
      w.null();
    if (v.worked.given) w.key("worked").value(v.worked.has(row.prefix, b));
    if (s.bands[b].FT == 0) {
      w.key("rated").value(false);
    } else if (!v.hoursMode) {
      writePoint(w, s.at(r.entity, 0, b), v.em);
    } else {
      w.key("open_hours_utc").beginArray();
      for (std::size_t h = 0; h < s.hours.size(); ++h)
        if (grade(s.at(r.entity, h, b), v.em) >= 3) w.value(int(s.hours[h]));
      w.endArray();
      w.key("hours").beginArray();
      for (std::size_t h = 0; h < s.hours.size(); ++h) {
        w.beginObject().key("hour_utc").value(int(s.hours[h]));
        writePoint(w, s.at(r.entity, h, b), v.em);
        w.endObject();
      }
      w.endArray();
    }
    w.endObject();
  }
  w.endArray();
  w.endObject();
}

// The list as JSON; solar: the "solar" key of the inputs, with --solar; sky:
// more keys of the inputs ("sky", "nowcast"), with --sky.
void writeJson(const View& v, const std::optional<Json>& solar, std::ostream& out, const Json& sky = Json::object()) {
  const auto& s = v.scan;
  // The inputs as calc, chart and bands give them, less the one frequency
  // and remote site that dx has not; its bands and hours instead.
  Json inputs = inputsJson(v.p, SiteCalls{}, v.code, v.em.RBW);
  inputs["emission_name"] = v.emission;
  inputs.erase("freq_mhz");
  inputs.erase("remote");
  if (v.hoursMode) {
    inputs.erase("time_utc");
    Json hours = Json::array();
    for (int16 h : s.hours) hours.push_back(h);
    inputs["hours_utc"] = hours;
  }
  Json bands = Json::array();
  // A band the emission is not used on has no frequency, as in the rows.
  for (const DxBand& b : s.bands)
    bands.push_back(Json{{"band", b.band->name}, {"freq_mhz", b.FT != 0 ? Json(real(b.FT)) : Json(nullptr)}});
  inputs["bands"] = bands;
  inputs["by"] = v.list.by == DxBy::State ? "state" : v.list.by == DxBy::Area ? "area" : "entity";
  if (v.worked.given)
    inputs["log"] = Json{{"file", v.worked.path}, {"qsos", v.worked.qsos}, {"placed", v.worked.placed}};
  if (solar) inputs["solar"] = *solar;
  for (const auto& [k, value] : sky.items()) inputs[k] = value;
  const std::string key = v.list.by == DxBy::State ? "states" : v.list.by == DxBy::Area ? "call_areas" : "entities";
  writeJsonList(
      out, Json{{"format", kJsonFormat}, {"inputs", inputs}}, key, v.rows.size(),
      [&](JsonText& w, std::size_t k) { writeRow(w, v, v.rows[k]); }, v.threads);
}

void writeCsv(const View& v, std::ostream& out) {
  const auto& s = v.scan;
  const char* extra = v.list.by == DxBy::Entity ? "area," : v.list.by == DxBy::Area ? "entity," : "";
  out << "prefix,name," << extra
      << "distance_km,beam_deg,hour_utc,band,freq_mhz,status,rating,snr_db,signal_dbm,muf_mhz,multipath"
      << (v.worked.given ? ",worked" : "") << "\n";
  for (const Ranked& r : v.rows) {
    const DxRow& row = v.list.rows[r.row];
    const DxEntity& at = s.entities[r.entity];
    std::string lead = csvText(row.prefix) + "," + csvText(row.name) + ",";
    if (v.list.by == DxBy::Entity) lead += (at.prefix == row.prefix ? "" : csvText(at.prefix)) + ",";
    if (v.list.by == DxBy::Area) lead += csvText(row.entity) + ",";
    for (std::size_t h = 0; h < s.hours.size(); ++h)
      for (std::size_t b = 0; b < s.bands.size(); ++b) {
        const DxPoint& pt = s.at(r.entity, h, b);
        // A band the emission is not used on: its row without a frequency
        // or values, as the JSON lists it.
        char nums[128] = ",,,,,,";
        if (pt.rated)
          std::snprintf(nums, sizeof nums, "%.3f,%s,%s,%.1f,%.1f,%.1f,%d", double(s.bands[b].FT),
                        csvText(pt.r.status.text).c_str(), csvText(pointRating(pt, v.em)).c_str(), double(pt.r.SN),
                        double(pt.r.SS), double(pt.r.MUF), pt.r.multipath ? 1 : 0);
        out << lead << int(r.DIST) << "," << r.LAZ << "," << s.hours[h] << "," << s.bands[b].band->name << "," << nums;
        if (v.worked.given) out << "," << (v.worked.has(row.prefix, b) ? 1 : 0);
        out << "\n";
      }
  }
}

}  // namespace
void addDxOptions(CLI::App* dx, Options& o, DxOptions& d) {
  // Every entity is a remote site in turn, each band at its own frequency in
  // the emission's bandwidth.
  commonOptions(dx, o, {"--remote", "--remote-prefix", "--remote-call", "--freq", "--bandwidth"});
  dx->add_option("--emission", o.emission, emissionHelp())->type_name("CODE");
  dx->add_option("--bands", d.bands, "Bands to rate, e.g. 40,20,15 (default: " + bandRange() + ")")->type_name("LIST");
  dx->add_option("--by", d.by, "One row per DXCC entity (default), per call area or per U.S. state")
      ->type_name("entity|area|state");
  dx->add_option("--min", d.min, "Hide entities whose best rating is below good, fair or poor")->type_name("RATING");
  dx->add_option("--prefix", d.prefixes, "Only these prefixes of ORBA.QTH, e.g. VK,ZL")->type_name("LIST");
  dx->add_option("--call", d.calls, "Only the entities of these call signs (placed by ORBA.PFX), e.g. VK2ABC,ZL1XX")
      ->type_name("LIST");
  auto* hours = dx->add_option("--hours", d.hours, "Best hour and band over GMT hours H1-H2")->type_name("H1-H2");
  dx->add_option("--next", d.next, "Best hour and band over the next N hours")->excludes(hours)->type_name("N");
  auto* needed =
      dx->add_option("--needed", d.needed, "ADIF log: mark the bands each entity was worked on")->type_name("LOG.adi");
  dx->add_flag("--only-needed", d.onlyNeeded, "Only entities open on a band not yet worked")->needs(needed);
  dx->add_option("--threads", d.threads, "Threads to compute on (default or 0: every core)")->type_name("N");
  auto* csv = dx->add_flag("--csv", d.csv, "Comma-separated output, one row per entity, hour and band");
  dx->get_option("--json")->excludes(csv);
  dx->add_flag("--no-color", d.noColor, "Plain text on a terminal too");
}

namespace {

// The bands to rate, each at the emission's usual frequency on it.
std::vector<DxBand> dxBands(const DxOptions& d, const std::string& code) {
  std::vector<DxBand> bands;
  if (d.bands.empty()) {
    for (const AmateurBand& b : amateurBands()) bands.push_back(DxBand{&b, usualFrequency(b, code)});
  } else {
    // One column per band, in the band table's order, however the list
    // names them ("20m,14" is one band).
    std::set<const AmateurBand*> chosen;
    for (const std::string& name : splitList(d.bands)) {
      const AmateurBand* b = findBand(name);
      if (!b) refuse("bands", d.bands, "bands from " + bandRange() + " such as 40,20,15 or 40m,20m or 7,14");
      chosen.insert(b);
    }
    for (const AmateurBand& b : amateurBands())
      if (chosen.count(&b)) bands.push_back(DxBand{&b, usualFrequency(b, code)});
    if (bands.empty()) refuse("bands", d.bands, "bands from " + bandRange() + " such as 40,20,15");
  }
  if (std::none_of(bands.begin(), bands.end(), [](const DxBand& b) { return b.FT > 0; }))
    refuse("bands", d.bands, "a band that carries " + code);
  return bands;
}

DxBy dxBy(const DxOptions& d) {
  DxBy by = DxBy::Entity;
  if (const std::string b = upper(d.by); b == "AREA")
    by = DxBy::Area;
  else if (b == "STATE")
    by = DxBy::State;
  else if (!b.empty() && b != "ENTITY")
    refuse("by", d.by, "entity, area or state");
  return by;
}

// The lowest grade --min lets through (0: every row).
int minimumGrade(const DxOptions& d) {
  if (d.min.empty()) return 0;
  const std::string m = upper(d.min);
  if (m == "GOOD") return 4;
  if (m == "FAIR") return 3;
  if (m == "POOR") return 2;
  refuse("min", d.min, "good, fair or poor");
}

// The call-sign table beside the location file, and what to say when it is not there.
struct DxCallTable {
  CallTable table;
  bool have = false;
  std::string missing;  // why there is none
};

void loadDxCallTable(FilePlaces& places, DxBy by, const DxOptions& d, DxCallTable& t) {
  std::string tableError;
  bool tableMissing = false;
  t.have = loadCallTable(places.companion(kCallTableFileName), t.table, tableError, &tableMissing);
  t.missing = tableMissing ? std::string("the call-sign table ") + kCallTableFileName + " is missing" : tableError;
  if (!t.have && (by == DxBy::Area || !d.calls.empty()))
    throw FileError{t.missing + (d.calls.empty() ? " (--by area takes the call areas from it)" : "")};
}

// The rows --prefix and --call ask for, each once, in the order asked.
std::vector<std::size_t> chosenRows(const DxList& list, const CallTable& table, DxBy by, const DxOptions& d) {
  std::vector<std::size_t> chosen;
  auto choose = [&](std::size_t row) {
    if (std::find(chosen.begin(), chosen.end(), row) == chosen.end()) chosen.push_back(row);
  };
  if (!d.prefixes.empty()) {
    const char* accepted = by == DxBy::State  ? "U.S. state prefixes of the location file ORBA.QTH, e.g. STCA or CA"
                           : by == DxBy::Area ? "call areas of the location file ORBA.QTH, e.g. W6 or JA1"
                                              : "entity prefixes of the location file ORBA.QTH (U.S. states with --by "
                                                "state)";
    for (const std::string& want : splitList(d.prefixes)) {
      const std::size_t row = list.rowOf(upper(want));
      if (row == std::string::npos) refuse("prefix", want, accepted);
      choose(row);
    }
  }
  if (!d.calls.empty()) {
    if (by == DxBy::State) throw UsageError{"--call: a call sign names no U.S. state (give --prefix STCA or CA)"};
    std::string error;
    for (const std::string& want : splitList(d.calls)) {
      CallPlace call;
      if (!resolveCall(table, want, call, error)) throw UsageError{"--call: " + error};
      const std::string& named = by == DxBy::Area ? call.area : call.entity;
      const std::size_t row = named.empty() ? std::string::npos : list.rowOf(named);
      if (row == std::string::npos)
        throw FileError{call.call + (by == DxBy::Area && call.area.empty()
                                         ? " is in " + call.entity + ", which has no call areas in the location file"
                                         : " belongs to " + (named.empty() ? call.entity : named) +
                                               ", which the location file ORBA.QTH does not hold")};
      choose(row);
    }
  }
  return chosen;
}

// Only the chosen rows, and only the records they are rated at.
DxList onlyRows(const DxList& list, const std::vector<std::size_t>& chosen) {
  DxList some = list;
  some.rows.clear();
  some.places.clear();
  std::map<std::size_t, std::size_t> moved;
  for (std::size_t k : chosen) {
    DxRow row = list.rows[k];
    for (std::size_t& i : row.places) {
      auto [it, added] = moved.emplace(i, some.places.size());
      if (added) some.places.push_back(list.places[i]);
      i = it->second;
    }
    some.rows.push_back(row);
  }
  return some;
}

// Each row at its best record (an entity with call areas at its best area),
// those --min and --only-needed keep, best first.
std::vector<Ranked> rankedRows(const DxScan& scan, const DxList& list, const Emission& em, const Worked& worked,
                               int minGrade, bool onlyNeeded, bool hoursMode) {
  std::vector<Ranked> rows;
  for (std::size_t k = 0; k < list.rows.size(); ++k) {
    Ranked r;
    bool first = true;
    for (std::size_t i : list.rows[k].places) {
      const Ranked at = rank(scan, i, em);
      if (first || rankedBefore({at.bestGrade, at.bestPP, at.bestSN}, {r.bestGrade, r.bestPP, r.bestSN})) r = at;
      first = false;
    }
    r.row = k;
    if (r.bestGrade < minGrade) continue;
    if (onlyNeeded) {
      bool open = false;
      for (std::size_t b = 0; b < scan.bands.size() && !open; ++b) {
        if (worked.has(list.rows[k].prefix, b)) continue;
        for (std::size_t h = 0; h < scan.hours.size() && !open; ++h)
          open = grade(scan.at(r.entity, h, b), em) >= (hoursMode ? 3 : 1);
      }
      if (!open) continue;
    }
    rows.push_back(r);
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Ranked& a, const Ranked& b) {
    return rankedBefore({a.bestGrade, a.bestPP, a.bestSN}, {b.bestGrade, b.bestPP, b.bestSN});
  });
  return rows;
}

// The records the list leaves out because no path can be computed to them,
// each named once, as orbaqth list names them.
void warnDamagedRecords(const std::string& qth, std::ostream& err) {
  std::vector<QthRecord> all;
  qthReadAll(qth, all);
  for (const std::string& line : skippedRecordLines(qth, all)) err << "orba36: warning: " << line << "\n";
}

}  // namespace

std::size_t neededLogReads() { return logReads; }

void runDx(const Options& o, const DxOptions& d, Params& p, FilePlaces& places, const SolarUse& solar,
           std::ostream& out, std::ostream& err, bool terminal, const SkyUse& sky) {
  const std::string code = emissionOrDefault(o.emission);
  const Emission em = emissionByCode(code);
  if (!em.known) refuse("emission", o.emission, emissionCodes());

  DxScan scan;
  scan.bands = dxBands(d, code);
  const DxBy by = dxBy(d);
  const int minGrade = minimumGrade(d);
  const int threads = threadsOption(d.threads);
  const bool hoursMode = !d.hours.empty() || !d.next.empty();
  scan.hours = windowHours(d, p);

  requireLocations(places);
  const std::string qth = places.qth();
  std::vector<DxEntity> records;
  if (!dxEntities(qth, records)) throw FileError{"the location file ORBA.QTH cannot be read"};
  warnDamagedRecords(qth, err);

  // The call-sign table says which records make an entity; without it each
  // record is one (call areas, and W beside K, included).
  DxCallTable calls;
  loadDxCallTable(places, by, d, calls);
  DxList list = dxList(records, calls.have ? &calls.table : nullptr, by);
  const std::vector<std::size_t> chosen = chosenRows(list, calls.table, by, d);
  if (!d.prefixes.empty() || !d.calls.empty()) list = onlyRows(list, chosen);
  // Said once the options are read, so that a refused option is one line.
  if (!calls.have && (by == DxBy::Entity || !d.needed.empty())) {
    std::string how = by == DxBy::Entity ? "each record of the location file is listed as an entity" : "";
    if (!d.needed.empty())
      how += (how.empty() ? "" : ", and ") +
             std::string("logged calls are placed by the DXCC and COUNTRY fields and the location file's prefixes");
    err << "orba36: warning: " << quotable(calls.missing, std::string::npos) << "; " << how << "\n";
  }
  scan.entities = list.places;

  Worked worked;
  if (!d.needed.empty())
    worked = readWorked(d.needed, calls.have ? &calls.table : nullptr, list, records, scan.bands, err);

  if (sky.nowcast) scan.f2Correction = localCorrection(sky.ratios);
  runDxScan(p, em, scan, threads);
  const std::vector<Ranked> rows = rankedRows(scan, list, em, worked, minGrade, d.onlyNeeded, hoursMode);

  // The emission by its name ("SSB", "RTTY", "FT8").
  const std::string name = emissionOfCode(code)->name;
  View v{scan, list, em, p, worked, rows, code, name, hoursMode, terminalSize().columns, !o.local.empty(), threads};
  if (o.json) {
    Json skyInputs = Json::object();
    if (sky.active) skyInputs["sky"] = skyJson(sky);
    if (sky.nowcast) skyInputs["nowcast"] = nowcastJson(sky);
    writeJson(v, solar.active ? std::optional<Json>(solarJson(solar)) : std::nullopt, out, skyInputs);
    return;
  }
  // A CSV keeps its first row for the column names: the heading is a comment.
  if (solar.active) out << (d.csv ? "# " : "") << solar.heading << "\n";
  if (sky.active) out << (d.csv ? "# " : "") << skySummaryLine(sky) << "\n";
  if (sky.nowcast) out << (d.csv ? "# " : "") << nowcastLine(sky) << "\n";
  if (d.csv) {
    writeCsv(v, out);
  } else {
    const bool colour = colourWanted(d.noColor, std::getenv("NO_COLOR"), terminal);
    writeTerminal(v, out, colour);
  }
}

}  // namespace orba::cli
