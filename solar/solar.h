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

// The values for the prediction: each from the last source on the list that
// holds it. ok false: error is the one line to print before exit status 1.
struct SolarLoad {
  bool ok = false;
  std::string error;
  std::vector<std::string> warnings;  // one line each, for stderr
  std::vector<SolarSource> sources;
  std::optional<int> flux, aIndex, kIndex;
  std::optional<double> kp;
};

// sources: one or more files or http(s) URLs separated by commas.
SolarLoad loadSolar(const std::string& sources, const SolarSettings& settings);

// One line for the heading of an output: where each index came from and
// when it was issued, e.g. "Solar indices: flux 186, A index 7 (bulletin
// wwv.txt, issued 2024-05-10 21:05 UTC, 3 h before the prediction)".
std::string solarHeading(const SolarLoad& load, std::time_t now);

}  // namespace orba
