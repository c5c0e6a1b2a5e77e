// What the page offers, from the command line's own tables: the bands with
// the emissions each carries, the emissions by code and name, the map's
// values with their legends (steps and colours), the grid steps a request
// may ask for, the projections, the slider's hours, the options that give
// the site and the station, the SNR below which there is no signal, and the
// colours the pictures draw their marks in. The page types none of these
// lists itself.
#pragma once

#include <string>

namespace orba::web {

struct ServeConfig;

// The hours of the time slider after the one shown (the page shows the hour
// asked for and these less one; the server computes them all ahead).
inline constexpr int kSliderHours = 24;

// The answer of /api/meta.
std::string metaJson(const ServeConfig& config);

}  // namespace orba::web
