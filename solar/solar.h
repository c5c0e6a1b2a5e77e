// Today's indices for a prediction: from a list of files and URLs, each read
// by its product's reader; a URL through the cache and the fetch.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "solar/fetch.h"
#include "solar/indices.h"

namespace orba {

struct SolarSettings {
  std::time_t now = 0;
  std::string cacheFolder;         // where fetched bodies are kept; empty: no cache
  double cacheSeconds = 3 * 3600;  // a cached body younger than this is used without a fetch
  double staleSeconds = 6 * 3600;  // indices issued longer ago than this are warned of
  double aheadSeconds = 15 * 60;   // and those issued this much after the clock
  FetchSettings fetch;
};

// One source as read.
struct SolarSource {
  std::string name;  // the file or URL as given
  SolarIndices indices;
  bool cached = false;      // the body came from the cache
  std::time_t fetched = 0;  // when a URL's body was fetched (the cache file's time)
};

// The values for the prediction: each index from the source whose reading
// of it is the newest (a source without an issue time counts as older than
// any with one; between equals the later on the list). fluxFrom, aFrom and
// kFrom are the places in sources of the source each came from. ok false:
// error is the one line to print before exit status 1.
struct SolarLoad {
  bool ok = false;
  std::string error;
  std::vector<std::string> warnings;  // one line each, for stderr
  std::vector<SolarSource> sources;
  std::optional<int> flux, aIndex, kIndex;
  std::optional<double> kp;
  std::optional<std::size_t> fluxFrom, aFrom, kFrom;
};

// The public products "--solar standard" stands for, each read by its reader:
// NOAA SWPC's Geophysical Alert Message (flux, A and K index), its observed
// 10.7 cm flux and its planetary K index.
inline constexpr const char* kStandardSolarName = "standard";
inline constexpr const char* kStandardSolarSources[] = {
    "https://services.swpc.noaa.gov/text/wwv.txt",
    "https://services.swpc.noaa.gov/json/f107_cm_flux.json",
    "https://services.swpc.noaa.gov/products/noaa-planetary-k-index.json",
};

// sources: one or more files or http(s) URLs separated by commas, the word
// kStandardSolarName standing for kStandardSolarSources. A URL that
// gives nothing (no answer and no cache) is a warning when the other sources
// give every index, else the error.
SolarLoad loadSolar(const std::string& sources, const SolarSettings& settings);

// The indices the source at place i of load.sources gave: "flux", "a_index",
// "k_index", in that order.
std::vector<std::string> indicesFrom(const SolarLoad& load, std::size_t i);

// One line for the heading of an output: which source gave which index and
// when it was issued, e.g. "Solar indices: flux 186, A index 7 from bulletin
// wwv.txt, issued 2024-05-10 21:05 UTC (3 h ago); K index 3 from K-index JSON
// kp.json, issued ... (1 h ago)"; a source none of whose values is used
// follows as "; not used: ...".
std::string solarHeading(const SolarLoad& load, std::time_t now);

}  // namespace orba
