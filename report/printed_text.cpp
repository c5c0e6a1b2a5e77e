// The printed heading, chart and band-openings lines.
#include "report/printed_text.h"

#include <cmath>

#include "screen/format.h"

namespace orba {

namespace {
const std::string kScale = "0    5   10   15   20   25   30   35   40   45   50";
const std::string kAxis = "    ----  !----!----!----!----!----!----!----!----!----!----!";
const std::string kRule = "*" + RULE76 + "*";
}  // namespace

HeaderPath headerPath(const Work& w) { return HeaderPath{w.LAZ, w.RAZ, w.DIST}; }

std::vector<PrintLine> printedHeading(const Params& p, const HeaderPath& path) {
  const bool bands = p.presentation() == Presentation::BandOpenings;
  const PresentationTitle title = presentationTitle(p);
  std::vector<PrintLine> out;
  auto line = [&]() -> PrintLine& { return out.emplace_back(); };

  line().print(kRule);
  line().tab(title.tab).print((bands ? std::string("BAND OPENINGS (SNR BASIS)") : title.text) + BANNER);
  line();
  line()
      .tab(4)
      .print(p.DATETEXT)
      .tab(18)
      .print("10.7 cm Solar Flux ")
      .number(p.FLUX)
      .tab(45)
      .print("A Index ")
      .number(p.AINDEX)
      .tab(61)
      .print("Bandwidth ")
      .number(p.RBW);
  line()
      .tab(5)
      .print("Local Site  " + p.LNAME)
      .tab(45)
      .print("Latitude ")
      .number(p.LLAT)
      .tab(61)
      .print("Longitude ")
      .number(p.LLON);
  if (bands) {
    line()
        .tab(5)
        .print("Frequency ")
        .number(p.FR)
        .print(" MHz.")
        .tab(45)
        .print("Time " + p.TIMETEXT)
        .tab(61)
        .print("Mode   " + p.EMCODE);
    line().print(kRule);
  } else {
    line()
        .tab(5)
        .print("Remote Site " + p.RNAME)
        .tab(45)
        .print("Latitude ")
        .number(p.RLAT)
        .tab(61)
        .print("Longitude ")
        .number(p.RLON);
    line()
        .tab(5)
        .print("Local Beam Heading")
        .number(path.LAZ)
        .print("degrees")
        .tab(40)
        .print("Remote Beam Heading")
        .number(path.RAZ)
        .print("degrees");
    line().tab(23).print("Great Circle Distance  ").number(std::floor(path.DIST)).print(" Km.");
    line().print(kRule);
    line();
  }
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
  for (const ChartCell& cell : r.cells)
    if (cell.ch != '|') l.tab(cell.mhz + 11).print(std::string(1, cell.ch));
  l.tab(63).print(r.lufText).tab(67).print(fixed41(r.MUF));
  return l;
}

std::vector<PrintLine> printedChartFooter() {
  std::vector<PrintLine> out(6);
  out[0].print(kAxis).tab(64).print("-----------");
  out[1].tab(11).print(kScale).tab(65).print("FREQUENCY");
  return out;
}

PrintLine printedBandEntry(const BandEntry& b) {
  PrintLine l;
  l.number(b.r);
  if (!b.found)
    l.tab(15).print("Incorrect prefix");
  else if (b.closed)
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
        .print(b.status);
  return l;
}

std::vector<PrintLine> printedBandFooter() { return std::vector<PrintLine>(4); }

std::string printedText(const std::vector<PrintLine>& lines) {
  std::string out;
  for (const PrintLine& l : lines) out += l.text() + "\n";
  return out;
}

}  // namespace orba
