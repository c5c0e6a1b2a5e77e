// The printed heading, chart and band-openings lines.
#include "report/printed_text.h"

#include <cmath>

#include "report/result_text.h"
#include "settings/site.h"
#include "text/number_format.h"
#include "text/text_helpers.h"

namespace orba {

namespace {
// Builds the printed heading, chart and band-openings blocks as lists of PrintLine, which
// printedText joins into one text and headingText turns into trimmed strings. Values stand at
// fixed tab columns, and the chart's scale, axis and rows share one layout: 0 MHz is at column 11,
// with one column per MHz.
const std::string kScale = "0    5   10   15   20   25   30   35   40   45   50";
const std::string kAxis = "    ----  !----!----!----!----!----!----!----!----!----!----!";
const std::string kRule = "*" + RULE76 + "*";
}  // namespace

HeaderPath headerPath(const Work& w) { return HeaderPath{w.LAZ, w.RAZ, w.DIST}; }

PrintLine printedTitle(const Heading& h) {
  PrintLine l;
  // The band-openings title differs in print from the one h holds, though it keeps the tab of
  // h.title.
  l.tab(h.title.tab).print((h.bands ? std::string("BAND OPENINGS (SNR BASIS)") : h.title.text) + BANNER);
  return l;
}

std::vector<PrintLine> printedHeadingValues(const Heading& h, bool plainPlaces) {
  std::vector<PrintLine> out;
  // The reference is good only until the next line() call, which may move the vector's elements;
  // finish one line before starting another.
  auto line = [&]() -> PrintLine& { return out.emplace_back(); };
  auto siteLine = [&](const char* label, const HeadingSite& site) {
    PrintLine& l = line().tab(5).print(label + site.name);
    if (!plainPlaces) {
      l.tab(45).print("Latitude ").number(site.lat).tab(61).print("Longitude ").number(site.lon);
      return;
    }
    const std::string point = pointName(site.lat, site.lon);
    // The name is tested only at its start: a site named "48.1 N 11.6 E" gets no second copy of
    // its point, while a name with the point further in does.
    if (site.name.rfind(point, 0) != 0) l.tab(45).print(point);
  };
  line()
      .tab(4)
      .print(h.dateText)
      .tab(18)
      .print("10.7 cm Solar Flux ")
      .number(h.flux)
      .tab(45)
      .print("A Index ")
      .number(h.aIndex)
      .tab(61)
      .print("Bandwidth ")
      .number(h.bandwidth);
  siteLine("Local Site  ", h.local);
  if (h.bands) {
    PrintLine& l = line().tab(5);
    if (h.bandsText.empty())
      l.print("Frequency ").number(h.freq).print(" MHz.");
    else
      l.print(h.bandsText);
    l.tab(45).print("Time " + h.timeText).tab(61).print("Mode   " + h.emission);
  } else {
    siteLine("Remote Site ", h.remote);
    line()
        .tab(5)
        .print("Local Beam Heading")
        .number(h.path.LAZ)
        .print("degrees")
        .tab(40)
        .print("Remote Beam Heading")
        .number(h.path.RAZ)
        .print("degrees");
    // Whole kilometres, rounded down: 1234.9 prints as 1234.
    line().tab(23).print("Great Circle Distance  ").number(std::floor(h.path.DIST)).print(" Km.");
  }
  return out;
}

std::vector<PrintLine> printedHeading(const Heading& h) {
  std::vector<PrintLine> out;
  out.emplace_back().print(kRule);
  out.push_back(printedTitle(h));
  out.emplace_back();
  for (PrintLine& l : printedHeadingValues(h)) out.push_back(std::move(l));
  out.emplace_back().print(kRule);
  if (!h.bands) out.emplace_back();
  return out;
}

std::vector<PrintLine> printedHeading(const Params& p, const HeaderPath& path) {
  return printedHeading(presentationHeading(p, path));
}

std::vector<std::string> headingText(const std::vector<PrintLine>& lines) {
  std::vector<std::string> out;
  for (const PrintLine& l : lines) { out.push_back(trimRight(l.text())); }
  return out;
}

std::vector<PrintLine> printedChartHeading() {
  std::vector<PrintLine> out(3);
  out[0].print("    GMT").tab(68).print("MHz");
  out[1].print("    TIME  " + kScale).tab(64).print("LUF    MUF");
  out[2].print(kAxis).tab(64).print("-----------");
  return out;
}

PrintLine printedChartRow(const ChartRow& r) {
  PrintLine l;
  l.tab(5).number(r.hour).tab(11).print("|");
  // The cell for 14 MHz lands at column 25, under its place on the scale. The cells have to come
  // in rising mhz, since a tab back to an earlier column makes the printer break the line.
  for (const ChartCell& cell : r.cells)
    if (cell.ch != '|') l.tab(cell.mhz + 11).print(std::string(1, cell.ch));
  l.tab(63).print(lufText(r.LUF, r.MUF)).tab(67).print(fixed41(r.MUF));
  return l;
}

std::vector<PrintLine> printedChartFooter() {
  // Only the first two lines are filled; the other four stay empty and end the chart.
  std::vector<PrintLine> out(6);
  out[0].print(kAxis).tab(64).print("-----------");
  out[1].tab(11).print(kScale).tab(65).print("FREQUENCY");
  return out;
}

PrintLine printedBandEntry(const BandEntry& b) {
  PrintLine l;
  l.number(b.r);
  // found is tested first, so an unknown prefix prints its number and the message without using
  // the status, name or beam.
  if (!b.found)
    l.tab(15).print("Incorrect prefix");
  else if (b.status.closed)
    l.tab(6).print(b.prefix).tab(15).print(b.name).tab(64).print("Closed");
  else
    l.tab(6)
        .print(b.prefix)
        .tab(15)
        .print(b.name)
        .tab(40)
        .print(" Beam ")
        .number(b.LAZ)
        .tab(51)
        .print(" degrees ")
        .tab(65)
        .print(statusText(b.status));
  return l;
}

std::vector<PrintLine> printedBandFooter() { return std::vector<PrintLine>(4); }

std::string printedText(const std::vector<PrintLine>& lines) {
  std::string out;
  for (const PrintLine& l : lines) out += l.text() + "\n";
  return out;
}

}  // namespace orba
