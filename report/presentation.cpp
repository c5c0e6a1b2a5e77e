// The presentation header: title bar, date and solar line, sites, and its printed form.
#include "report/presentation.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "settings/emissions.h"

namespace orba {

PresentationTitle presentationTitle(const Params& p) {
  const bool dB = p.decibels();
  if (p.presentation() == Presentation::BandOpenings) return {12, "BAND OPENINGS TO SELECTED AREAS", false};
  if (p.presentation() == Presentation::SignalChart)
    return dB ? PresentationTitle{15, "SIGNAL STRENGTH (dB/10)", true}
              : PresentationTitle{14, "SIGNAL STRENGTH (S-Units)", true};
  return dB ? PresentationTitle{15, "SIGNAL TO NOISE (dB/10)", false}
            : PresentationTitle{14, "SIGNAL TO NOISE (S-Units)", false};
}

Heading presentationHeading(const Params& p, const HeaderPath& path) {
  Heading h;
  h.title = presentationTitle(p);
  h.bands = p.presentation() == Presentation::BandOpenings;
  h.year = p.YEAR, h.month = p.MONTH, h.day = p.DAY, h.hour = p.HR, h.minute = p.MN;
  h.dateText = p.DATETEXT;
  h.timeText = p.TIMETEXT;
  h.flux = p.FLUX, h.ssn = p.SSN, h.aIndex = p.AINDEX;
  h.bandwidth = p.RBW;
  h.local = {p.LNAME, p.LTAG, p.LLAT, p.LLON};
  h.remote = {p.RNAME, p.RTAG, p.RLAT, p.RLON};
  h.freq = p.FR;
  h.emission = p.EMCODE ? p.EMCODE->display : "";
  h.path = path;
  return h;
}

void drawPresentationHeader(Screen& s, const Params& p, const HeaderPath& path) {
  drawPresentationHeader(s, presentationHeading(p, path), p.CLR);
}

void drawPresentationHeader(Screen& s, const Heading& h, const ColourTable& C) {
  // A site's row: its label, its name highlighted, its latitude and longitude.
  const auto siteRow = [&](const char* label, const HeadingSite& site) {
    s.tab(5);
    s.print(label);
    s.color(C[Role::Highlight]);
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
    s.number(h.path.LAZ);
    s.print("degrees");
    s.tab(45);
    s.print("Remote Beam Heading");
    s.number(h.path.RAZ);
    s.print("degrees");
    s.newline();
  }
}

EntryColours bandEntryColours(const ColourTable& C, const BandStatus& status, bool multipath) {
  if (status.closed) return {C[Role::Label], C[Role::Label], C[Role::Page]};
  static constexpr Role kRating[] = {Role::RatingNone, Role::RatingNone, Role::RatingLow,
                                     Role::RatingHigh};  // by level: closed, Poor, Fair, Good
  const int rating = C[kRating[status.level]];
  const bool probability = status.aboveMuf;
  return {rating, probability ? C[Role::BarText] : rating,
          probability ? C[Role::Optimum]
          : multipath ? C[Role::Multipath]
                      : C[Role::Page]};
}

TerminalSize terminalSize() {
  winsize ws{};
  if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0)
    return {ws.ws_col, ws.ws_row};
  if (const char* c = std::getenv("COLUMNS"); c && *c) return {std::max(20, std::atoi(c)), 0};
  return {};
}

}  // namespace orba
