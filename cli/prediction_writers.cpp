// The writers of calc, chart and bands: the readable text and the JSON of
// each, sinks of the runners.
#include "cli/prediction_writers.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/working_values.h"
#include "report/analysis_numbers.h"
#include "report/printed_text.h"
#include "report/result_text.h"
#include "screen/codepage.h"
#include "text/number_format.h"
#include "text/text_helpers.h"

namespace orba::cli {

namespace {

// Every working value the table writes, under its listing name.
Json workingValuesJson(const Engine& e) {
  // Rows whose json mark is off are left out. Whole values are cast to int, which cuts off a
  // fraction instead of rounding it; the others pass through float before real writes them.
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

// Longitude counts positive to the west: latitude -34 with longitude 18 reads as south and west.
// Zero counts as north and as west.
std::string place(float lat, float lon) {
  return numberText(std::fabs(lat)) + (lat < 0 ? " S " : " N ") + numberText(std::fabs(lon)) + (lon < 0 ? " E" : " W");
}

// The S-meter reading of a signal, as the analysis page shows it: S-units
// of 6 dB up to S9 (-73 dBm), then dB over S9; null below S0.
Json sUnits(float SS) {
  // The two branches meet at S9: exactly -73 dBm goes through the formula, (-73 + 127) / 6 = 9. A
  // signal of -103 dBm gives 24 / 6 = 4, and -133 dBm gives -1, so null.
  if (SS > -73) return 9;
  const int n = CINT((SS + 127.0) / 6);
  return n < 0 ? Json() : Json(n);
}
// Null at -73 dBm and below; -53 dBm gives 20. It uses the same limit as sUnits, so a number here
// always goes with 9 S-units there.
Json overS9(float SS) { return SS > -73 ? Json(int(CINT(SS + 73.0))) : Json(); }

// An elevation (radians) in degrees as the analysis pages round it: floored
// to a tenth (radDegText), here written with its one decimal always.
double elevationDegrees(float AE) { return std::strtod(radDegText(AE).c_str(), nullptr); }

// A value as the readable summary prints it, to a tenth.
Json tenths(float v) { return std::isfinite(v) ? Json(std::strtod(fixedDecimals(v, 1).c_str(), nullptr)) : Json(); }

}  // namespace

// The analysis display's " f over MUF" said in words here.
void CalcText::prepared(Engine& e) {
  // Must run before pass 1, whose heading ends with skip_. The text starts with its own comma
  // because it is appended straight after the mode. A frequency equal to CMUF still gets a skip
  // distance.
  const Work& w = e.w;
  skip_ = w.FT > w.CMUF ? ", no skip distance (the frequency is above the MUF)"
                        : ", skip" + skipText(w.FT, w.CMUF, w.SKIPKM);
}

// The elevation and the probability have a field for each pass, but NN, LP, FS, SS, FF and SN are
// read from the same fields for both. The line of a pass is therefore put into text_ during its
// own call, not collected at the end.
bool CalcText::pass(int PASS, Engine& e) {
  const PassSymbol s = settlePass(e, PASS);
  const std::string symbol(1, char(s.DX));
  const Work& w = e.w;
  const float AE = PASS == 1 ? w.AE1 : w.AE2;
  // The heading belongs to the whole calculation and is written with pass 1 alone, so pass 1 has
  // to come before pass 2.
  if (PASS == 1) {
    text_ << "Single calculation at" << freeNumberText(p_.FR) << " MHz," << p_.DATETEXT << " " << p_.TIMETEXT
          << " GMT\n";
    text_ << "Local site   " << p_.LNAME << p_.LTAG << ", " << place(p_.LLAT, p_.LLON) << ", beam heading " << w.LAZ
          << " degrees\n";
    text_ << "Remote site  " << p_.RNAME << p_.RTAG << ", " << place(p_.RLAT, p_.RLON) << ", beam heading " << w.RAZ
          << " degrees\n";
    // The distance is floored, not rounded: 1234.9 km prints as 1234, the same as distance_km in
    // the JSON. An EMODE other than 1 reads as F mode.
    text_ << "Distance " << int(std::floor(w.DIST)) << " km" << (e.longPath() ? " (long path)" : "") << ", MUF "
          << fixedDecimals(w.MUF, 2) << " MHz (" << (w.EMODE == 1 ? "E" : "F") << " mode)" << skip_ << "\n";
  }
  text_ << "Pass " << PASS << (PASS == 1 ? ", low angle, " : ", high angle, ") << w.NN << (w.NN == 1 ? " hop" : " hops")
        << (e.chordalHop() ? " (chordal hop)" : "") << ": elevation " << fixedDecimals(elevationDegrees(AE), 1)
        << " degrees, path loss " << fixedDecimals(w.LP, 1) << " dB, field strength " << fixedDecimals(w.FS, 1)
        << " dBuV/m, signal " << fixedDecimals(w.SS, 1) << " dBm, noise " << fixedDecimals(w.FF, 1) << " dBm, SNR "
        << fixedDecimals(w.SN, 1) << " dB, circuit probability " << (PASS == 1 ? w.PP1 : w.PP2) << "%, symbol \""
        << symbol << "\"\n";
  return true;
}

void CalcText::write(std::ostream& out) const { out << text_.str(); }

// The summary exists as an empty object from the start, so the key is there even when no pass
// follows.
CalcJson::CalcJson(Json inputs) {
  out_["format"] = kJsonFormat;
  out_["inputs"] = std::move(inputs);
  out_["summary"] = Json::object();
}

// Keeps the skip in two forms for pass: the text goes into the table of each pass, the flag
// decides whether the summary's skip_km is a number or null.
void CalcJson::prepared(Engine& e) {
  const Work& w = e.w;
  skip_ = skipText(w.FT, w.CMUF, w.SKIPKM);
  aboveMuf_ = w.FT > w.CMUF;
}

// Writes each pass twice: the full working values under pass1 or pass2, and a short entry rounded
// like the readable text in the summary's passes.
bool CalcJson::pass(int PASS, Engine& e) {
  const PassSymbol s = settlePass(e, PASS);
  const std::string symbol(1, char(s.DX));
  const Work& w = e.w;
  const float AE = PASS == 1 ? w.AE1 : w.AE2;
  Json j = workingValuesJson(e);
  // Set after the table is filled, so these two replace any working value listed under the same
  // name.
  j["skip"] = skip_;
  j["symbol"] = symbol;
  out_[PASS == 1 ? "pass1" : "pass2"] = j;
  Json& summary = out_["summary"];
  // The values common to both passes are set once, with pass 1. It also starts the passes array
  // afresh, so a pass 1 coming after pass 2 would drop the entry of pass 2.
  if (PASS == 1) {
    summary["distance_km"] = int(std::floor(w.DIST));
    summary["long_path"] = e.longPath();
    summary["local_beam_deg"] = w.LAZ;
    summary["remote_beam_deg"] = w.RAZ;
    // Rounded to two decimals as in the readable text: 14.237 becomes 1423.7, then 1424, then
    // 14.24. The product is taken in double to keep float error out of it.
    summary["muf_mhz"] = std::round(double(w.MUF) * 100) / 100;
    summary["mode"] = w.EMODE == 1 ? "E" : "F";
    summary["skip_km"] = aboveMuf_ ? Json() : Json(w.SKIPKM);
    summary["passes"] = Json::array();
  }
  // tenths turns a value that is not finite into null, as JSON has no number for it. A signal of
  // -53 dBm gives s_units 9 and over_s9_db 20; one of -103 dBm gives 4 and null.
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

void CalcJson::write(std::ostream& out) const { out << jsonDump(out_, 2) << "\n"; }

// Assigns lines_ instead of adding to it, so it has to come before the first row; rows already
// collected would be lost.
void ChartText::pathReady(Engine& e) {
  lines_ = printedHeading(p_, headerPath(e.w));
  for (auto& l : printedChartHeading()) lines_.push_back(l);
}

bool ChartText::row(const ChartRow& r, Engine&) {
  lines_.push_back(printedChartRow(r));
  return true;
}

// Adds the footer to lines_ itself, so it is to be called once, after the last row.
void ChartText::write(std::ostream& out) {
  for (auto& l : printedChartFooter()) lines_.push_back(l);
  out << printedText(lines_);
}

// write is given no engine, so the distance and beam headings it needs are taken here.
void ChartJson::pathReady(Engine& e) { path_ = headerPath(e.w); }

// The E layer is worked out once and feeds both emark and e_layer, so the two keys cannot
// disagree. Cells carry SNR and signal alike, whichever of them the chart is set to show.
bool ChartJson::row(const ChartRow& r, Engine&) {
  const ELayer layer = eLayer(r.eModeCells, r.shownCells);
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
                        {"luf", lufBelowMuf(r.LUF, r.MUF) ? Json(r.LUF) : Json()},  // none, or not below the MUF
                        {"luf_text", lufText(r.LUF, r.MUF)},
                        {"emark", eModeMark(layer)},
                        {"e_layer", eLayerJson(layer)},
                        {"muf", real(r.MUF)}});
  return true;
}

// DIST, LAZ and RAZ are the names of the first JSON charts; distance_km,
// local_beam_deg and remote_beam_deg name them as calc's summary does.
void ChartJson::write(std::ostream& out) {
  // The distance appears in two forms: DIST keeps its fraction, distance_km is floored, so 1234.9
  // also stands as 1234.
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

// The heading gets an empty path because there is no single one: every entry has its own beam
// heading and MUF. Assigning lines_ also clears what an earlier run left.
void BandText::started(const Params& p) { lines_ = printedHeading(p, HeaderPath{}); }
void BandText::entry(const BandEntry& b, Engine&) { lines_.push_back(printedBandEntry(b)); }
// The footer is added here and not in write, which can therefore stay const and give the same text
// when called again.
void BandText::finished(const Params&) {
  for (auto& l : printedBandFooter()) lines_.push_back(l);
}
void BandText::write(std::ostream& out) const { out << printedText(lines_); }

// entries starts as an empty array, so a run without entries still writes the key as a list.
BandJson::BandJson(Json inputs) {
  out_["format"] = kJsonFormat;
  out_["inputs"] = std::move(inputs);
  out_["entries"] = Json::array();
}

// An entry whose prefix was not found keeps its place in the list: prefix repeats what was asked
// for, status says "Incorrect prefix", and name, probability, levels, MUF, beam and multipath are
// null, so a reader can tell no result from a zero.
void BandJson::entry(const BandEntry& b, Engine&) {
  const bool path = b.found;
  Json j{{"r", b.r},
         {"prefix", path ? prefixKey(b.prefix) : b.wanted},
         {"name", path ? Json(codePageTextUtf8(trimRight(b.name))) : Json()},
         {"status", path ? statusText(b.status) : "Incorrect prefix"},
         {"rating", ratingWord(b.found, b.status)},
         {"probability_pct", path ? Json(b.status.PP) : Json()},
         {"snr_db", path ? real(b.SN) : Json()},
         {"signal_dbm", path ? real(b.SS) : Json()},
         {"muf_mhz", path ? real(b.MUF) : Json()},
         {"beam_deg", path ? Json(b.LAZ) : Json()},
         {"multipath", path ? Json(b.multipath) : Json()}};
  out_["entries"].push_back(j);
}

void BandJson::write(std::ostream& out) const { out << jsonDump(out_, 2) << "\n"; }

// The calls the sites were placed by, for the inputs.
SiteCalls siteCalls(const Options& o, FilePlaces& places) {
  // Each site is resolved by itself. A text left empty, a table that does not load or a call that
  // does not resolve leaves that site's place unset, and the error text is dropped, so the caller
  // sees just the missing value.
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
  // The table is loaded inside resolve, so nothing is read when neither call is given, and it is
  // read once for each call that is.
  resolve(o.localCall, calls.local);
  resolve(o.remoteCall, calls.remote);
  return calls;
}

}  // namespace orba::cli
