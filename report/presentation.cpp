// The presentation header: title bar, date and solar line, sites, and its printed form.
#include "report/presentation.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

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

void drawPresentationHeader(Screen& s, const Params& p, const HeaderPath& path) {
  const auto& C = p.CLR;
  const bool bands = p.presentation() == Presentation::BandOpenings;
  // A site's row: its label, its name highlighted, its latitude and longitude.
  const auto siteRow = [&](const char* label, const std::string& name, float lat, float lon) {
    s.tab(5);
    s.print(label);
    s.color(C[Role::Highlight]);
    s.print(name);
    s.color(C[Role::Label]);
    s.tab(45);
    s.print("Latitude ");
    s.number(lat);
    s.tab(61);
    s.print("Longitude ");
    s.number(lon);
    s.newline();
  };
  s.cls();
  s.color(C[Role::BarText], C[Role::Bar]);
  PresentationTitle title = presentationTitle(p);
  s.tab(title.tab);
  if (title.yellow) s.color(C[Role::Notice]);
  s.print(title.text + BANNER);
  s.tab(80);
  s.println(" ");
  s.color(C[Role::Label], C[Role::Page]);
  s.newline();

  s.tab(4);
  s.print(p.DATETEXT);
  s.tab(18);
  s.print("10.7 cm Solar Flux ");
  s.number(p.FLUX);
  s.tab(45);
  s.print("A Index ");
  s.number(p.AINDEX);
  s.tab(61);
  s.print("Bandwidth ");
  s.number(p.RBW);
  s.newline();

  siteRow("Local Site  ", p.LNAME, p.LLAT, p.LLON);

  if (bands) {
    s.tab(5);
    s.print("Frequency ");
    s.number(p.FR);
    s.print(" MHz.");
    s.tab(45);
    s.print("Time " + p.TIMETEXT);
    s.tab(61);
    s.print("Mode   ");
    s.color(C[Role::Highlight]);
    s.print(p.EMCODE);
    s.color(C[Role::Label]);
    s.newline();
  } else {
    siteRow("Remote Site ", p.RNAME, p.RLAT, p.RLON);
    s.tab(5);
    s.print("Local Beam Heading");
    s.number(path.LAZ);
    s.print("degrees");
    s.tab(45);
    s.print("Remote Beam Heading");
    s.number(path.RAZ);
    s.print("degrees");
    s.newline();
  }
}

EntryColours bandEntryColours(const ColourTable& C, const BandStatus& status, bool multipath, float SN,
                              const Emission& em) {
  if (status.closed) return {C[Role::Label], C[Role::Label], C[Role::Page]};
  static constexpr Role kRating[] = {Role::RatingNone, Role::RatingNone, Role::RatingLow,
                                     Role::RatingHigh};  // by ratingLevel: closed, Poor, Fair, Good
  const int rating = C[kRating[ratingLevel(SN, em)]];
  const bool probability = status.text.find('%') != std::string::npos;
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
