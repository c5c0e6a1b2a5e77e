// orba36 dx: the terminal's table, the JSON list and the CSV.
#include "cli/dx_writers.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "report/presentation.h"
#include "report/result_text.h"
#include "screen/codepage.h"
#include "screen/pc_colours.h"
#include "settings/site.h"
#include "text/text_helpers.h"

namespace orba::cli {

namespace {

// The band-openings colours of a point's status cell.
struct CellColour {
  int fg, bg;
};
CellColour statusColour(const Params& p, const BandStatus& status, bool multipath = false) {
  const EntryColours c = bandEntryColours(p.CLR, status, multipath);
  return {c.statusFg, c.statusBg};
}

// The PC colours as the terminal shows the screens.
std::string ansi(CellColour c) {
  return escapeSequence("0;" + pcColourCodes(c.fg & 15, c.bg & 7, terminalColourDepth()));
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

// What the rows are, in the heading and the column heads.
const char* rowsWord(DxBy by) { return by == DxBy::State ? "states" : by == DxBy::Area ? "call areas" : "entities"; }
const char* rowHead(DxBy by) { return by == DxBy::State ? "State" : by == DxBy::Area ? "Call area" : "Entity"; }

// The name of a row in width characters: an entity rated at a call area
// names the area after its own name ("United States (W6)").
std::string rowName(const View& v, const Ranked& r, std::size_t width) {
  const DxRow& row = v.list.rows[r.row];
  const DxEntity& at = v.scan.entities[r.entity];
  if (at.prefix == row.prefix) return fixedWidth(row.name, width);
  const std::string tag = " (" + at.prefix + ")";
  const std::string name = trimRight(row.name.substr(0, width > tag.size() ? width - tag.size() : 0));
  return fixedWidth(name + tag, width);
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

// The statuses the keys show: an open path at a level (3 Good, 2 Fair, 1
// Poor), above the MUF at Good, and a closed one.
BandStatus openAt(int level, bool aboveMuf = false) { return BandStatus{false, aboveMuf, level}; }
const BandStatus kClosed{true};

// The key to the ground of a multipath cell, which only colour shows.
constexpr const char* kMultipathKey = "multipath (the two paths within 10 dB)";

// A status in three characters: G, F, P, C or the probability ("7%").
std::string compactStatus(const BandStatus& s) {
  if (s.closed) return " C ";
  const std::string text = statusText(s);
  if (!s.aboveMuf) return " " + text.substr(0, 1) + " ";
  std::string t = text.substr(text.find_first_not_of(' '));
  if (t.size() > 3) t.pop_back();  // 100% as 100
  return rightAligned(t, 3);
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
  h << ", " << v.em.name << ", flux " << f.flux << ", A index " << f.aIndex << ", " << v.rows.size() - shownPlaces
    << " of " << v.list.rows.size() - allPlaces << " " << rowsWord(v.list.by);
  if (allPlaces > 0) h << ", " << shownPlaces << " of " << allPlaces << " locations";
  return h.str();
}

// One hour: a row per entity, a cell per band.
void writeHourTable(const View& v, std::ostream& out, bool colour) {
  const auto& s = v.scan;
  const std::string reset = colour ? escapeSequence("0") : "";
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
    key(" G ", statusColour(v.p, openAt(3)), "Good ");
    key(" F ", statusColour(v.p, openAt(2)), "Fair ");
    key(" P ", statusColour(v.p, openAt(1)), "Poor ");
    key(" 7%", statusColour(v.p, openAt(3, true)), "above MUF ");
    key(" C ", statusColour(v.p, kClosed), "Closed  ");
    if (colour) key("   ", statusColour(v.p, openAt(3), true), "multipath  ");
    out << "- not used" << (v.worked.given ? "  wkd worked" : "") << "\n";
  }
  out << fixedWidth(std::string("Pfx   ") + rowHead(v.list.by), 6 + nameWidth) << "     km  Deg";
  for (const DxBand& b : s.bands) out << " " << rightAligned(b.band->name, cell);
  out << "\n";
  for (const Ranked& r : v.rows) {
    const DxRow& row = v.list.rows[r.row];
    out << fixedWidth(row.prefix, 5) << " " << rowName(v, r, nameWidth) << rightAligned(std::to_string(int(r.DIST)), 7)
        << rightAligned(std::to_string(r.LAZ), 5);
    for (std::size_t b = 0; b < s.bands.size(); ++b) {
      const DxPoint& pt = s.at(r.entity, 0, b);
      out << " ";
      // A band worked is wkd, whether the emission is used on it or not, as
      // the JSON and CSV say it.
      if (v.worked.given && v.worked.has(row.prefix, b)) {
        out << rightAligned("wkd", cell);
      } else if (!pt.rated) {
        out << rightAligned("-", cell - (compact ? 1 : 0)) << (compact ? " " : "");
      } else {
        const std::string text = compact ? compactStatus(pt.r.status) : rightAligned(statusText(pt.r.status), 6);
        if (colour)
          out << ansi(statusColour(v.p, pt.r.status, pt.r.multipath)) << text << reset;
        else
          out << text;
      }
    }
    out << "\n";
  }
  // The status words need no key; the multipath ground does.
  if (colour && !compact)
    out << ansi(statusColour(v.p, openAt(3), true)) << std::string(cell, ' ') << reset << " " << kMultipathKey << "\n";
}

// A window of hours: each entity's best hour and band, and a strip a band.
void writeWindowTable(const View& v, std::ostream& out, bool colour) {
  const auto& s = v.scan;
  const std::string reset = colour ? escapeSequence("0") : "";
  // The window: each entity's best hour and band, then for each band open
  // in the window a strip of the day's 24 hours: G Good, F Fair, . not open,
  // blank outside the window, w worked on that band.
  out << fixedWidth(std::string("Pfx   ") + rowHead(v.list.by), 24)
      << "     km  Deg  best           000000000011111111112222\n";
  out << "                                                     012345678901234567890123\n";
  for (const Ranked& r : v.rows) {
    const DxRow& row = v.list.rows[r.row];
    out << fixedWidth(row.prefix, 5) << " " << rowName(v, r, 18) << rightAligned(std::to_string(int(r.DIST)), 7)
        << rightAligned(std::to_string(r.LAZ), 5) << "  ";
    if (r.bestGrade > 0) {
      const DxPoint& best = s.at(r.entity, r.bestHour, r.bestBand);
      out << hourText(s.hours[r.bestHour]) << "z " << fixedWidth(s.bands[r.bestBand].band->name, 4) << " "
          << statusText(best.r.status);
    } else {
      out << "closed";
    }
    out << "\n";
    for (std::size_t b = 0; b < s.bands.size(); ++b) {
      std::string strip(24, ' ');
      bool open = false;
      for (std::size_t h = 0; h < s.hours.size(); ++h) {
        const int g = pointGrade(s.at(r.entity, h, b));
        strip[std::size_t(s.hours[h])] = g == 4 ? 'G' : g == 3 ? 'F' : '.';
        open = open || g >= 3;
      }
      if (!open) continue;
      strip = trimRight(strip);
      const bool wkd = v.worked.given && v.worked.has(row.prefix, b);
      out << std::string(43, ' ') << fixedWidth(s.bands[b].band->name, 4) << (wkd ? " wkd" : "    ") << "  ";
      if (colour) {
        for (char c : strip) {
          if (c == 'G' || c == 'F') {
            out << ansi(statusColour(v.p, openAt(c == 'G' ? 3 : 2))) << c << reset;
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

}  // namespace

void writeTerminal(const View& v, std::ostream& out, bool colour) {
  out << fitted(heading(v), v.columns > 0 ? v.columns - 1 : 0) << "\n";
  if (v.hoursMode)
    writeWindowTable(v, out, colour);
  else
    writeHourTable(v, out, colour);
}

namespace {

// The rating word of a point ("good", "above_muf", "closed"), as bands gives it.
std::string pointRating(const DxPoint& pt) { return ratingWord(true, pt.r.status); }

// The values of one point, in the open object.
void writePoint(JsonText& w, const DxPoint& pt) {
  w.key("status").value(statusText(pt.r.status));
  w.key("rating").value(pointRating(pt));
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
    w.key("status").value(statusText(best.r.status));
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
      writePoint(w, s.at(r.entity, 0, b));
    } else {
      w.key("open_hours_utc").beginArray();
      for (std::size_t h = 0; h < s.hours.size(); ++h)
        if (pointGrade(s.at(r.entity, h, b)) >= 3) w.value(int(s.hours[h]));
      w.endArray();
      w.key("hours").beginArray();
      for (std::size_t h = 0; h < s.hours.size(); ++h) {
        w.beginObject().key("hour_utc").value(int(s.hours[h]));
        writePoint(w, s.at(r.entity, h, b));
        w.endObject();
      }
      w.endArray();
    }
    w.endObject();
  }
  w.endArray();
  w.endObject();
}

}  // namespace

void writeJson(const View& v, const std::optional<Json>& solar, std::ostream& out, const Json& sky) {
  const auto& s = v.scan;
  // The inputs as calc, chart and bands give them, less the one frequency
  // and remote site that dx has not; its bands and hours instead.
  Json inputs = inputsJson(v.p, SiteCalls{}, &v.em);
  inputs["emission_name"] = v.em.name;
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
                        csvText(statusText(pt.r.status)).c_str(), csvText(pointRating(pt)).c_str(), double(pt.r.SN),
                        double(pt.r.SS), double(pt.r.MUF), pt.r.multipath ? 1 : 0);
        out << lead << int(r.DIST) << "," << r.LAZ << "," << s.hours[h] << "," << s.bands[b].band->name << "," << nums;
        if (v.worked.given) out << "," << (v.worked.has(row.prefix, b) ? 1 : 0);
        out << "\n";
      }
  }
}

}  // namespace orba::cli
