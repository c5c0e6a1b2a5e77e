// The map's values as the options and the outputs name them, and the legend
// of each value: a title, and for every step the map runner gives a point
// (runners/map_runner.h) its label, colour and character. The same steps
// colour the terminal map, the PNG and the SVG, and the chart's heat map.
#pragma once

#include <string>
#include <vector>

#include "render/legend.h"
#include "runners/map_runner.h"

namespace orba {

// "snr" ... "best-band"; false for an unknown name.
bool mapValueByName(const std::string& name, MapValue& v);
const char* mapValueName(MapValue v);
// Every value, in the order the help lists them (snr first, the default).
std::vector<MapValue> mapValues();
// Every name as the help and a refusal list them: "snr, signal, ... or best-band".
std::string mapValueNames();

// An SNR this far below the noise, dB, is no signal at all: the path does
// not open (near the site the model gives hundreds of dB below).
inline constexpr double kNoSignalSnrDb = -100;

// The step table of a value, with dB steps for snr and signal.
Legend mapLegend(MapValue v, bool dB);

}  // namespace orba
