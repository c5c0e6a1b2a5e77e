// The six pages of background text reached from set-up option B: two pages of
// introduction and four of references.
#include <array>
#include <vector>

#include "tui/entry/setup_menu.h"
#include "tui/header.h"

namespace orba {

namespace {

// Each page's lines, shown from column 8. A reference that needs a second
// line continues on a line that begins with a blank.
const std::array<std::vector<const char*>, 6> kPages = {{
    {
        "This program was written to give radio amateurs realistic figures for",
        "the signal-to-noise ratio of a high-frequency sky-wave path, not only",
        "for its maximum usable frequency.  It joins the world maps of radio",
        "noise of CCIR Report 322, reduced here to formulas, with the station's",
        "own data - power, receiver bandwidth, site noise and antennas - and",
        "with a model of the path through the ionosphere.",
        "",
        "The maximum usable frequency follows a published method that works",
        "from the F2 and E layer critical frequencies at the path's control",
        "points.  The path losses have been changed from that method: the",
        "ray's slant distance through each hop is calculated, and the distance",
        "loss is taken from curves published in France for sky-wave field",
        "strength, so that long multi-hop paths are not over-estimated.",
    },
    {
        "The receiver bandwidth enters the noise power directly, so narrow-band",
        "modes such as CW and RTTY gain against wide ones such as SSB and AM.",
        "Antenna gain is worked out against the elevation of the ray for",
        "verticals, dipoles and three-element beams at their stated heights.",
        "Two ray paths are evaluated at each point, a low and a high angle one;",
        "the better is used, and when both are strong the display shows that",
        "multipath is likely.  The lowest usable frequency is not computed as",
        "such: it follows from the scan of frequencies in the chart.  Further",
        "attenuation terms cover absorption, ground reflection and the extra",
        "losses of paths that pass through the auroral zones.",
        "",
        "Places are chosen by country, call district or U.S. state prefix from",
        "the location file, or entered directly as latitude and longitude.",
    },
    {
        "References",
        "==========",
        "Davies, K., \"Ionospheric Radio Propagation\", National Bureau of",
        " Standards Monograph 80, U.S. Government Printing Office, 1965.",
        "Davies, K., \"Ionospheric Radio\", IEE Electromagnetic Waves Series 31,",
        " Peter Peregrinus, London, 1990.",
        "CCIR Report 322, \"World Distribution and Characteristics of",
        " Atmospheric Radio Noise\", ITU, Geneva, 1964.",
        "CCIR Report 340, \"CCIR Atlas of Ionospheric Characteristics\",",
        " ITU, Geneva, 1966.",
        "CCIR Report 252-2, \"CCIR Interim Method for Estimating Sky-Wave Field",
        " Strength and Transmission Loss, 2 to 30 MHz\", ITU, Geneva, 1970.",
        "Barghausen, A.F., Finney, J.W., Proctor, L.L. and Schultz, L.D., ESSA",
        " Technical Report ERL 110-ITS 78, Boulder, 1969.",
    },
    {
        "Lucas, D.L. and Haydon, G.W., \"Predicting Statistical Performance",
        " Indexes for HF Ionospheric Systems\", ESSA Report IER 1-ITSA 1, 1966.",
        "Teters, L.R. et al., \"Estimating the Performance of Telecommunication",
        " Systems Using the Ionospheric Transmission Channel\", NTIA 83-127, 1983.",
        "Spaulding, A.D. and Washburn, J.S., \"Atmospheric Radio Noise: Worldwide",
        " Levels and Other Characteristics\", NTIA Report 85-173, 1985.",
        "Jacobs, G., Cohen, T.J. and Rose, R.B., \"The New Shortwave Propagation",
        " Handbook\", CQ Communications, Hicksville, 1995.",
        "Goodman, J.M., \"HF Communications: Science and Technology\",",
        " Van Nostrand Reinhold, New York, 1992.",
        "McNamara, L.F., \"The Ionosphere: Communications, Surveillance, and",
        " Direction Finding\", Krieger, Malabar, 1991.",
        "Maslin, N.M., \"HF Communications: A Systems Approach\",",
        " Pitman, London, 1987.",
    },
    {
        "Budden, K.G., \"Radio Waves in the Ionosphere\",",
        " Cambridge University Press, 1961.",
        "Ratcliffe, J.A., \"The Magneto-Ionic Theory and its Applications to",
        " the Ionosphere\", Cambridge University Press, 1959.",
        "Rawer, K., \"Wave Propagation in the Ionosphere\",",
        " Kluwer Academic, Dordrecht, 1993.",
        "Piggott, W.R. and Rawer, K., \"U.R.S.I. Handbook of Ionogram",
        " Interpretation and Reduction\", Elsevier, Amsterdam, 1961.",
        "Kraus, J.D., \"Antennas\",",
        " McGraw-Hill, New York, 1950.",
        "Jasik, H. (Ed.), \"Antenna Engineering Handbook\",",
        " McGraw-Hill, New York, 1961.",
    },
    {
        "Booker, H.G., \"A Theory of Scattering by Nonisotropic Irregularities",
        " with Application to Radar Reflections from the Aurora\", JATP, 1956.",
        "Hunsucker, R.D., \"Radio Techniques for Probing the Terrestrial",
        " Ionosphere\", Springer, Berlin, 1991.",
        "\"The ARRL Antenna Book\", American Radio Relay League, Newington, 1988.",
        "\"Reference Data for Radio Engineers\", Howard W. Sams, 1975.",
    },
}};

}  // namespace

// Shows the pages one after the other in the order of kPages, each on a fresh header, and returns
// after the key that follows the last one. It changes no parameter: p is const here and serves
// only the header. No colour is set either, so the text takes whatever colours showHeader leaves.
void backgroundText(Screen& s, const Params& p) {
  // The loop takes its count from the array, whose size of 6 is fixed in its type. A further page
  // needs that number raised as well; with fewer than six lists, the rest would be empty vectors
  // and show only the header and the prompt.
  for (const auto& page : kPages) {
    showHeader(s, p);
    // The two line ends set the start of the text relative to where the header leaves the cursor,
    // so a change in the header's height moves the whole page with it.
    s.newline();
    s.newline();
    // The longest pages have 14 lines, which puts the prompt 17 rows below the cursor position
    // left by the header: two line ends, 14 lines and one blank row. The last page has 6 lines and
    // its prompt stands 9 rows below. Each line added to a long page pushes the prompt one row
    // nearer the bottom.
    for (const char* line : page) {
      // Starting at column 8 leaves kCols - 7 columns for a line, so a new text must be broken by
      // hand to fit; nothing here wraps it. The leading blank of a continuation line puts its
      // first letter in column 9, which gives references a hanging indent.
      s.tab(8);
      // An empty string still ends its line, which is how the gaps between paragraphs are made.
      s.println(line);
    }
    s.newline();
    s.tab(29);
    // The prompt's line is left open, so the cursor waits behind it and the page does not move up.
    s.print("Press any key.");
    // The key's value is dropped, so no key leaves the text early: going through it takes six key
    // presses, the last one after the final page.
    s.key();
  }
}

}  // namespace orba
