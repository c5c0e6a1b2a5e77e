// orba36 dx: its options, the marks of a --needed log, the run.
#include "cli/dx_command.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "cli/dx_writers.h"
#include "cli/json_output.h"
#include "cliwords/errors.h"
#include "locations/callsign.h"
#include "locations/logged_qsos.h"
#include "locations/qth_file.h"
#include "rating/dx_ranking.h"
#include "report/presentation.h"
#include "runners/dx_scan.h"
#include "screen/terminal_size.h"
#include "settings/amateur_bands.h"
#include "settings/emissions.h"
#include "text/text_helpers.h"

namespace orba::cli {

namespace {

using Json = nlohmann::ordered_json;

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

// The key of the row of list a placed QSO marks: its entity, its call area,
// or "ST" and the U.S. state of its STATE field when the QSO is in the USA,
// Alaska or Hawaii; empty for none.
std::string rowKey(const DxList& list, const QsoPlace& f, const QsoPlacer& placer, const LoggedQso& q) {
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
  std::shared_ptr<const ReadLog> log;
  try {
    log = readLog(path);
  } catch (FileError& e) {
    e.message = "--needed: " + e.message;
    throw;
  }
  const std::string shown = quotable(path, 4096);
  if (!log->refused.empty()) throw FileError{"--needed: " + shown + ": " + log->refused};
  for (const std::string& problem : log->problems) warningLine(err) << shown << ": " << problem << "\n";
  if (log->qsos.empty()) throw FileError{"--needed: " + shown + " holds no record: not an ADIF or ADX log"};
  QsoPlacer placer(table, records);
  std::map<std::string, int> outside;
  int none = 0;
  for (const LoggedQso& q : log->qsos) {
    ++w.qsos;
    const QsoBand band = bandOf(q, [&](const char* name, const std::string& value, const std::string& what) {
      warningLine(err) << shown << ": record " << q.number << ", field " << name << ": \"" << quotable(value)
                       << "\" is " << what << "\n";
    });
    std::size_t scanBand = std::string::npos;  // a band the scan does not hold, or none
    for (std::size_t k = 0; k < bands.size(); ++k)
      if (bands[k].band == band.band) scanBand = k;
    if (!band.outside.empty()) ++outside[band.outside];
    if (q.band.empty() && q.freq.empty()) ++none;
    QsoPlace f;
    if (!placer.place(q, f)) {
      warningLine(err) << shown << ": record " << q.number << ": the call " << quotable(upper(q.call))
                       << " is of no entity of the location file; left out\n";
      continue;
    }
    ++w.placed;
    if (scanBand == std::string::npos) continue;
    const std::string key = rowKey(list, f, placer, q);
    if (key.empty()) continue;
    if (const std::size_t row = list.rowOf(key); row != std::string::npos)
      w.bands.insert({list.rows[row].prefix, scanBand});
  }
  if (const std::string line = outsideLine(outside, none); !line.empty())
    warningLine(err) << shown << ": " << line << "\n";
  return w;
}

}  // namespace

void addDxOptions(CLI::App* dx, Options& o, DxOptions& d) {
  // Every entity is a remote site in turn, each band at its own frequency in
  // the emission's bandwidth.
  commonOptions(dx, o, {"--remote", "--remote-prefix", "--remote-call", "--freq", "--bandwidth"});
  addOption(dx, "emission", o.emission, emissionHelp());
  addOption(dx, "bands", d.bands, "Bands to rate, e.g. 40,20,15 (default: " + bandRange() + ")");
  addOption(dx, "by", d.by, "One row per DXCC entity (default), per call area or per U.S. state");
  addOption(dx, "min", d.min, "Hide entities whose best rating is below good, fair or poor");
  addOption(dx, "prefix", d.prefixes, "Only these prefixes of ORBA.QTH, e.g. VK,ZL");
  addOption(dx, "call", d.calls, "Only the entities of these call signs (placed by ORBA.PFX), e.g. VK2ABC,ZL1XX");
  auto* hours = addOption(dx, "hours", d.hours, "Best hour and band over GMT hours H1-H2");
  addOption(dx, "next", d.next, "Best hour and band over the next N hours")->excludes(hours);
  auto* needed = addOption(dx, "needed", d.needed, "ADIF log: mark the bands each entity was worked on");
  addFlag(dx, "only-needed", d.onlyNeeded, "Only entities open on a band not yet worked")->needs(needed);
  addOption(dx, "threads", d.threads, "Threads to compute on (default or 0: every core)");
  auto* csv = addFlag(dx, "csv", d.csv, "Comma-separated output, one row per entity, hour and band");
  dx->get_option("--json")->excludes(csv);
  addFlag(dx, "no-color", d.noColor, "Plain text on a terminal too");
}

namespace {

// The bands to rate, each at the emission's usual frequency on it.
std::vector<DxBand> dxBands(const DxOptions& d, const EmissionRow& em) {
  std::vector<DxBand> bands;
  if (d.bands.empty()) {
    for (const AmateurBand& b : amateurBands()) bands.push_back(DxBand{&b, usualFrequency(em, b)});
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
      if (chosen.count(&b)) bands.push_back(DxBand{&b, usualFrequency(em, b)});
    if (bands.empty()) refuse("bands", d.bands, "bands from " + bandRange() + " such as 40,20,15");
  }
  if (std::none_of(bands.begin(), bands.end(), [](const DxBand& b) { return b.FT > 0; }))
    refuse("bands", d.bands, "a band that carries " + std::string(em.code));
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
std::vector<Ranked> rankedRows(const DxScan& scan, const DxList& list, const Worked& worked, int minGrade,
                               bool onlyNeeded, bool hoursMode) {
  const RatedGrid grid{scan.points, scan.hours.size(), scan.bands.size()};
  return rankRows(
      grid, list.rows.size(), [&](std::size_t k) -> const std::vector<std::size_t>& { return list.rows[k].places; },
      [&](const Ranked& r) {
        if (r.bestGrade < minGrade) return false;
        if (!onlyNeeded) return true;
        bool open = false;
        for (std::size_t b = 0; b < scan.bands.size() && !open; ++b) {
          if (worked.has(list.rows[r.row].prefix, b)) continue;
          for (std::size_t h = 0; h < scan.hours.size() && !open; ++h)
            open = pointGrade(scan.at(r.entity, h, b)) >= (hoursMode ? 3 : 1);
        }
        return open;
      });
}

// The records the list leaves out because no path can be computed to them,
// each named once, as orbaqth list names them.
void warnDamagedRecords(const std::string& qth, std::ostream& err) {
  std::vector<QthRecord> all;
  qthReadAll(qth, all);
  for (const std::string& line : skippedRecordLines(qth, all)) warningLine(err) << line << "\n";
}

}  // namespace

std::size_t neededLogReads() { return logReads(); }

void runDx(const Options& o, const DxOptions& d, Params& p, FilePlaces& places, const SolarUse& solar,
           std::ostream& out, std::ostream& err, bool terminal, const SkyUse& sky) {
  // The one look-up of the emission: its row goes on to the scan and the outputs.
  const EmissionRow* found = emissionOfCode(emissionOrDefault(o.emission));
  if (!found) refuse("emission", o.emission, emissionCodes());
  const EmissionRow& em = *found;

  DxScan scan;
  scan.bands = dxBands(d, em);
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
    warningLine(err) << quotable(calls.missing, std::string::npos) << "; " << how << "\n";
  }
  scan.entities = list.places;

  Worked worked;
  if (!d.needed.empty())
    worked = readWorked(d.needed, calls.have ? &calls.table : nullptr, list, records, scan.bands, err);

  if (sky.nowcast) scan.f2Correction = localCorrection(sky.ratios);
  runDxScan(p, em, scan, threads);
  const std::vector<Ranked> rows = rankedRows(scan, list, worked, minGrade, d.onlyNeeded, hoursMode);

  View v{scan, list, em, p, worked, rows, hoursMode, terminalSize().columns, !o.local.empty(), threads};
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
