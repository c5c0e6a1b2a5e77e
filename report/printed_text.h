// The printed forms of the chart and band-openings results, line by line: the
// hard-copy displays send these lines to the printer, and the command line
// writes the same text to standard output.
#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"
#include "report/presentation.h"
#include "runners/runners.h"
#include "settings/params.h"
#include "text/print_line.h"

namespace orba {

// Beam headings and distance of the path the engine set up last.
HeaderPath headerPath(const Work& w);

// The printed presentation heading (while hard copy is on), for band openings
// or a chart: a rule, the title, an empty line, the values, a rule (and an
// empty line after a chart's).
std::vector<PrintLine> printedHeading(const Heading& h);
std::vector<PrintLine> printedHeading(const Params& p, const HeaderPath& path);

// The printed heading's title line.
PrintLine printedTitle(const Heading& h);

// The printed heading's lines of values: the date, indices and bandwidth, the
// local site, then the frequency, time and emission (band openings) or the
// remote site, the beam headings and the distance (a chart).
// With plainPlaces (the pictures and the terminal map, which are no print-out)
// each site's point is in the plain form "48.1 N 11.6 E" in place of the
// printed "Latitude 48.1  Longitude -11.6", and left out where the site's
// name already is it.
std::vector<PrintLine> printedHeadingValues(const Heading& h, bool plainPlaces = false);

// Printed lines as the pictures and the map show them: each without its
// trailing blanks.
std::vector<std::string> headingText(const std::vector<PrintLine>& lines);

// The chart's own heading: "GMT"/"MHz", the time and frequency scale, the axis.
std::vector<PrintLine> printedChartHeading();

// One hour: the hour number, each cell's final character but the "|" marker,
// the LUF text and the MUF.
PrintLine printedChartRow(const ChartRow& r);

// The axis and the frequency scale, then four empty lines; the form feed that
// FORMFEED asks for is the caller's.
std::vector<PrintLine> printedChartFooter();

// One band-openings entry: open, closed or an incorrect prefix.
PrintLine printedBandEntry(const BandEntry& b);

// After the 15 entries: four empty lines (the form feed is the caller's).
std::vector<PrintLine> printedBandFooter();

// The lines as the printer receives them, each ended by a line end.
std::string printedText(const std::vector<PrintLine>& lines);

}  // namespace orba
