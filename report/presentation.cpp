// The presentation heading of a result, its title, and the colours of a band-openings entry.
#include "report/presentation.h"

#include <string>

#include "settings/colours.h"
#include "settings/emissions.h"

namespace orba {

// Gathers what a result's heading shows and picks the colours of a band-openings entry.
// presentationHeading copies the settings and the path into a Heading, beginning with the title
// chosen here, so later changes to the settings do not reach it. A presentation that is neither
// band openings nor the signal chart gets the signal-to-noise title.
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
  // EMCODE may be null; the heading then carries an empty emission text.
  h.emission = p.EMCODE ? p.EMCODE->display : "";
  h.path = path;
  return h;
}

EntryColours bandEntryColours(const ColourTable& C, const BandStatus& status, bool multipath) {
  if (status.closed) return {C[Role::Label], C[Role::Label], C[Role::Page]};
  static constexpr Role kRating[] = {Role::RatingNone, Role::RatingNone, Role::RatingLow,
                                     Role::RatingHigh};  // by level: closed, Poor, Fair, Good
  // The level indexes kRating directly, so it has to stay within 0 to 3.
  const int rating = C[kRating[status.level]];
  const bool probability = status.aboveMuf;
  // Above the MUF the Optimum background wins even when multipath is set; the prefix keeps its
  // rating colour either way.
  return {rating, probability ? C[Role::BarText] : rating,
          probability ? C[Role::Optimum]
          : multipath ? C[Role::Multipath]
                      : C[Role::Page]};
}

}  // namespace orba
