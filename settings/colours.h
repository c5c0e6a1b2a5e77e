// Colours of the screens: the 16-colour text palette, one role for each
// element a screen colours, and the default table that gives every role its
// entry of the colour table. They stand beside the colour table (CLR) they
// read, so that the writers that colour a result (the band openings, the dx
// list) find them without the screens.
//
// A screen draws a role as the colour-table entry (CLR in the parameters)
// the default table gives it: p.CLR[Role::Label]. Every entry holds palette
// colour k by default, and the settings file may remap it; roles that share
// an entry change together. A few elements are drawn in the role's default
// colour whatever the table holds (the title bands, the fields typed on the
// entry screens, orbaqth, which has no table): defaultColour(Role::Bar).
// This is the one place that says which colour an element has.
#pragma once

#include <array>
#include <cstddef>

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

// What an element of a screen is; kRoleColours gives each its entry.
enum class Role : int {
  Value,
  Caption,
  Label,
  Page,
  Bar,
  BarText,
  Title,
  Highlight,
  Changed,
  Warning,
  Notice,
  Enabled,
  Contrast,
  Heading,
  Special,
  Field,
  FieldText,
  Marker,
  Refusal,
  RefusalText,
  ShellText,
  ShellGround,
  FailureText,
  Elevation,
  ElevationHeading,
  GraphPage,
  GraphTitle,
  GraphNote,
  SignalBar,
  NoiseBar,
  NoiseOverSignal,
  LeastNoise,
  LeastNoiseName,
  LargestNoise,
  LargestNoiseName,
  SecondNoise,
  SecondNoiseName,
  DistanceLoss,
  DistanceLossName,
  AbsorptionLoss,
  AbsorptionLossName,
  ReflectionLoss,
  ReflectionLossName,
  OverMufLoss,
  OverMufLossName,
  AuroralLoss,
  AuroralLossName,
  LikelyPathFill,
  DoubtfulPathFill,
  NoPathFill,
  RatingHigh,
  RatingMid,
  RatingLow,
  RatingNone,
  Multipath,
  Optimum,
};

struct RoleColour {
  Role role;
  Colour entry;  // the colour-table entry, and so by default the palette colour
};

// The default table: one row per role, in the order of Role.
inline constexpr RoleColour kRoleColours[] = {
    {Role::Value, kBlack},              // values and option letters on the menus and the set-up screens
    {Role::Caption, kBlack},            // names and units of the figures on the analysis pages and the chart
    {Role::Label, kBlue},               // labels and running text; the figures on the analysis pages
    {Role::Page, kWhite},               // the background of every page
    {Role::Bar, kBlue},                 // the background of the prompt bar and the banners
    {Role::BarText, kBrightWhite},      // text on the bar and the banners
    {Role::Title, kLightCyan},          // the program's name in the title band
    {Role::Highlight, kLightCyan},      // site names, scales, the keys named on the bar
    {Role::Changed, kRed},              // a zone other than the saved one, a listed value that moved
    {Role::Warning, kBrown},            // refusals, and the values of a path that is not open
    {Role::Notice, kYellow},            // the signal-strength title, a mode refused from the set-up menu
    {Role::Enabled, kLightBlue},        // hard copy "ENABLED."
    {Role::Contrast, kBlack},           // the background of a notice that stands out of the page
    {Role::Heading, kDarkGrey},         // the background of the analysis pages' headings
    {Role::Special, kLightMagenta},     // the long-path and chordal-hop notes
    {Role::Field, kLightCyan},          // the background of a field being typed
    {Role::FieldText, kBrightWhite},    // the text typed into a field
    {Role::Marker, kBrightWhite},       // the blinking mark before a number asked for
    {Role::Refusal, kMagenta},          // the background of the message that refuses an entry
    {Role::RefusalText, kBrightWhite},  // its text
    {Role::ShellText, kWhite},          // the screen left to the shell: its text
    {Role::ShellGround, kBlack},        // and its background
    {Role::FailureText, kBrightWhite},  // the screen left when the printer gave up
    // The analysis pages: the control points' elevations, and page 2's graphs.
    {Role::Elevation, kMagenta},              // an elevation, and the mid point's mode cell
    {Role::ElevationHeading, kLightMagenta},  // its heading "El"
    {Role::GraphPage, kBlack},                // the background of the graphs
    {Role::GraphTitle, kBrightWhite},         // "SIGNALS", "NOISE", "LOSSES", the E mode, "Signal > Noise"
    {Role::GraphNote, kLightCyan},            // the elevation and "Signal Strength"
    {Role::SignalBar, kCyan},                 // the signal's part of the signal bar
    {Role::NoiseBar, kRed},                   // the noise's part of it
    {Role::NoiseOverSignal, kLightRed},       // "Noise > Signal"
    {Role::LeastNoise, kBlue},                // the noise bar by source, least first: the bar
    {Role::LeastNoiseName, kLightBlue},       // and the source's name under it
    {Role::LargestNoise, kGreen},
    {Role::LargestNoiseName, kLightGreen},
    {Role::SecondNoise, kMagenta},
    {Role::SecondNoiseName, kLightMagenta},
    {Role::DistanceLoss, kBlue},           // the losses bar by loss, in its order: the bar
    {Role::DistanceLossName, kLightBlue},  // and the loss's name under it
    {Role::AbsorptionLoss, kGreen},
    {Role::AbsorptionLossName, kLightGreen},
    {Role::ReflectionLoss, kCyan},
    {Role::ReflectionLossName, kLightCyan},
    {Role::OverMufLoss, kRed},
    {Role::OverMufLossName, kLightRed},
    {Role::AuroralLoss, kMagenta},
    {Role::AuroralLossName, kLightMagenta},
    // The rest of the noise bar, by the path's probability.
    {Role::LikelyPathFill, kWhite},       // blanks: the path is likely
    {Role::DoubtfulPathFill, kLightRed},  // shades that darken as the probability falls
    {Role::NoPathFill, kRed},             // solid: the path has next to no chance
    // The chart cells by their rating (and the band openings by theirs), and
    // the marks over them.
    {Role::RatingHigh, kBrightWhite},  // "+", "5" to "9"; a good band opening
    {Role::RatingMid, kLightCyan},     // "3", "4"
    {Role::RatingLow, kLightBlue},     // "1", "2"; a fair band opening
    {Role::RatingNone, kBlack},        // "0", ".", blank; a poor band opening
    {Role::Multipath, kCyan},          // the background of a multipath cell and its legend
    {Role::Optimum, kMagenta},         // the optimum working frequency, a circuit probability
};

constexpr bool rolesInOrder() {
  for (std::size_t i = 0; i < std::size(kRoleColours); ++i)
    if (kRoleColours[i].role != Role(i)) return false;
  return std::size(kRoleColours) == std::size_t(Role::Optimum) + 1;
}
static_assert(rolesInOrder(), "kRoleColours holds one row per role, in the order of Role");

// The colour-table entry a role is drawn through: the hook by which
// ColourTable (settings/params.h) reads p.CLR[role].
constexpr std::size_t slotOf(Role r) { return std::size_t(kRoleColours[std::size_t(r)].entry); }

// A role in its default colour, past the colour table.
constexpr int defaultColour(Role r) { return kRoleColours[std::size_t(r)].entry; }

}  // namespace orba
