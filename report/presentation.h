// The heading of a result, field by field, as the chart and band-openings
// screens (tui/presentation_header.h), the print-outs and the command line
// show it; the colours of a band-openings entry.
#pragma once

#include <string>

#include "rating/band_rating.h"
#include "settings/params.h"

namespace orba {

// Follows every presentation title.
inline const std::string BANNER = "        - Trevalon -";
// Separator line of the result screens and print-outs.
inline const std::string RULE76(76, '-');

// The path values the header shows: beam headings and distance.
struct HeaderPath {
  int LAZ = 0;      // beam heading at the local site, degrees
  int RAZ = 0;      // beam heading at the remote site, degrees
  double DIST = 0;  // great-circle distance, km
};

// Row 1 of the header by PMODE and PVAR: its TAB, its text and whether it is
// drawn in CLR(14) (the signal-strength charts).
struct PresentationTitle {
  int tab = 0;
  std::string text;
  bool yellow = false;
};
PresentationTitle presentationTitle(const Params& p);

// A site as the heading names it.
struct HeadingSite {
  std::string name;  // as the main menu shows it
  std::string tag;   // the prefix tag " (W1)", or empty
  float lat = 0, lon = 0;
};

// The heading of a result, field by field: what the screens, the print-outs,
// the pictures, dx and the JSON inputs show of a prediction. Each of them
// lays these values out its own way; none reads another's text back.
struct Heading {
  PresentationTitle title;
  bool bands = false;  // the band-openings form: frequency, time and emission in place of the path
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  std::string dateText;  // " 15 Dec 1963"
  std::string timeText;  // "00:00"
  int flux = 0, ssn = 0, aIndex = 0;
  int bandwidth = 0;  // Hz
  HeadingSite local, remote;
  float freq = 0;         // MHz
  std::string emission;   // the band-openings emission as printed, "  (CW)"
  std::string bandsText;  // when set, said in place of the one frequency ("Bands  80m to 6m ...")
  HeaderPath path;
};

// The heading of p's presentation, with the path the engine set up.
Heading presentationHeading(const Params& p, const HeaderPath& path = {});

// The colours band openings give an entry: the rating colour of an open path
// by its level (Good, Fair, Poor), kept by its prefix and by its status cell; the
// probability above the MUF white on the optimum colour; the multipath colour
// behind a cell whose two paths' signals are close; a closed path in the
// label colour on the page.
struct EntryColours {
  int rating = 0;
  int statusFg = 0, statusBg = 0;
};
EntryColours bandEntryColours(const ColourTable& C, const BandStatus& status, bool multipath);

}  // namespace orba
