// The presentation header on the screen: title bar, date and solar line, sites.
#include "tui/presentation_header.h"

#include "settings/colours.h"

namespace orba {

// The heading's values are worked out first from the parameters and the path; the overload below
// then lays them out, reading only the Heading and the colour table it is given. It clears the
// screen, and every row after the title bar finishes in the label colour, so a caller carries on
// in that colour on the row below the header.
void drawPresentationHeader(Screen& s, const Params& p, const HeaderPath& path) {
  drawPresentationHeader(s, presentationHeading(p, path), p.CLR);
}

void drawPresentationHeader(Screen& s, const Heading& h, const ColourTable& C) {
  // A site's row: its label, its name highlighted, its latitude and longitude.
  const auto siteRow = [&](const char* label, const HeadingSite& site) {
    s.tab(5);
    s.print(label);
    s.color(C[Role::Highlight]);
    // The 12-character label from column 5 puts the name at column 17, so 28 characters fit before
    // column 45; a TAB to a column already passed would drop to the next row.
    s.print(site.name);
    s.color(C[Role::Label]);
    s.tab(45);
    s.print("Latitude ");
    s.number(site.lat);
    s.tab(61);
    s.print("Longitude ");
    s.number(site.lon);
    s.newline();
  };
  s.cls();
  s.color(C[Role::BarText], C[Role::Bar]);
  s.tab(h.title.tab);
  if (h.title.yellow) s.color(C[Role::Notice]);
  s.print(h.title.text + BANNER);
  s.tab(80);
  s.println(" ");
  s.color(C[Role::Label], C[Role::Page]);
  s.newline();

  s.tab(4);
  s.print(h.dateText);
  s.tab(18);
  s.print("10.7 cm Solar Flux ");
  s.number(h.flux);
  s.tab(45);
  s.print("A Index ");
  s.number(h.aIndex);
  s.tab(61);
  s.print("Bandwidth ");
  s.number(h.bandwidth);
  s.newline();

  siteRow("Local Site  ", h.local);

  // Band openings have no single remote site, so one row replaces the remote site and beam rows;
  // h.path is read only in the other branch.
  if (h.bands) {
    s.tab(5);
    s.print("Frequency ");
    s.number(h.freq);
    s.print(" MHz.");
    s.tab(45);
    s.print("Time " + h.timeText);
    s.tab(61);
    s.print("Mode   ");
    s.color(C[Role::Highlight]);
    s.print(h.emission);
    s.color(C[Role::Label]);
    s.newline();
  } else {
    siteRow("Remote Site ", h.remote);
    s.tab(5);
    s.print("Local Beam Heading");
    // number() brings its own spaces, as in " 35.38 ", so the words on either side have none.
    s.number(h.path.LAZ);
    s.print("degrees");
    s.tab(45);
    s.print("Remote Beam Heading");
    s.number(h.path.RAZ);
    s.print("degrees");
    s.newline();
  }
}

}  // namespace orba
