// Colours of the screens: the 16-colour text palette, the roles a colour plays
// on the screens, and the logical colour table seen through both.
//
// A screen draws logical colour k as entry k of the colour table (CLR in the
// parameters; by default entry k is palette colour k, and the settings file
// may remap it). A role names what a logical colour means, so that a screen
// asks for the label colour rather than colour 1 and a newcomer sees every
// use of a role in one search. Title bands and a few fields draw fixed palette
// colours, past the table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace orba {

// The standard text palette; a foreground of kBlink more blinks.
enum Colour : int {
  kBlack,
  kBlue,
  kGreen,
  kCyan,
  kRed,
  kMagenta,
  kBrown,
  kWhite,
  kDarkGrey,
  kLightBlue,
  kLightGreen,
  kLightCyan,
  kLightRed,
  kLightMagenta,
  kYellow,
  kBrightWhite,
  kBlink = 16,
};

// What a logical colour stands for on the screens.
enum class Role : int {
  Value = kBlack,           // values, option letters
  Label = kBlue,            // labels and running text
  Page = kWhite,            // the background of every page
  Bar = kBlue,              // the background of the prompt bar and the banners
  BarText = kBrightWhite,   // text on the bar
  Highlight = kLightCyan,   // site names, scales, the keys named on the bar
  Changed = kRed,           // a zone other than the saved one, a listed value that moved
  Warning = kBrown,         // refusals, and the values of a path that is not open
  Notice = kYellow,         // the signal-strength title, a mode refused from the set-up menu
  Enabled = kLightBlue,     // hard copy "ENABLED."
  Contrast = kBlack,        // the background of a notice that stands out of the page
  Heading = kDarkGrey,      // the background of the analysis pages' headings
  Special = kLightMagenta,  // the long-path and chordal-hop notes
  Field = kLightCyan,       // the background of a field being typed
  Refusal = kMagenta,       // the background of the message that refuses an entry
  // The chart cells by their rating (and the band openings by theirs), and
  // the marks over them.
  RatingHigh = kBrightWhite,  // "+", "5" to "9"; a good band opening
  RatingMid = kLightCyan,     // "3", "4"
  RatingLow = kLightBlue,     // "1", "2"; a fair band opening
  RatingNone = kBlack,        // "0", ".", blank; a poor band opening
  Multipath = kCyan,          // the background of a multipath cell and its legend
  Optimum = kMagenta,         // the optimum working frequency, a circuit probability
};

// The logical colour table (CLR), read by role, by palette name (for the bar
// charts, whose colours are a sequence) or by a computed index.
struct ColourTable : std::array<std::int16_t, 16> {
  using std::array<std::int16_t, 16>::operator[];
  std::int16_t operator[](Role r) const { return (*this)[std::size_t(r)]; }
  std::int16_t operator[](Colour c) const { return (*this)[std::size_t(c)]; }
  std::int16_t& operator[](Role r) { return (*this)[std::size_t(r)]; }
  std::int16_t& operator[](Colour c) { return (*this)[std::size_t(c)]; }
};

}  // namespace orba
