// Ionosonde station lists: the JSON arrays of soundings the dashboards read
// (each with its time, foF2, MUF(3000) and station), read from files and
// URLs through the same fetch and cache as the solar indices, and the rules
// that choose the readings a prediction may stand beside.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "solar/fetch.h"

namespace orba {

// One sounding as a list gives it. Only complete readings are kept (a time,
// a station's position and a MUF(3000)); the optional values are those the
// list gave as numbers.
struct SkyReading {
  std::string name;            // the station's name, control characters replaced, at most 64 bytes
  std::string code;            // its code ("JR055"), the same
  double lat = 0;              // degrees, north positive
  double lon = 0;              // degrees, west positive, -180 to 180 (the lists give east)
  std::time_t time = 0;        // of the sounding, UTC
  double mufd = 0;             // MUF(3000)F2, MHz
  std::optional<double> fof2;  // F2 critical frequency, MHz
  std::optional<double> md;    // M(3000)F2, the MUF(3000) over foF2
  std::optional<double> hmf2;  // height of the F2 peak, km
  std::optional<double> foe;   // E critical frequency, MHz
  std::optional<double> tec;   // total electron content, TEC units
  std::optional<double> cs;    // autoscaling confidence 0 to 100, -1 unknown
  std::size_t source = 0;      // the place of its list among the sources
};

// A list as read, or why it cannot be. incomplete counts the entries left
// out for want of a time, a position or a MUF(3000).
struct SkyRead {
  bool ok = false;
  std::vector<SkyReading> readings;
  std::size_t incomplete = 0;
  std::string message;
};

// The most readings one list may hold: a network has a few hundred stations.
inline constexpr std::size_t kSkyListReadings = 10000;

// Reads the JSON array in one pass with an explicit stack: no recursion and
// no backtracking, whatever the text holds. Longitudes may be given 0 to 360
// east, and numbers as text ("38.0").
SkyRead readSkyList(const std::string& text);

// One list as read.
struct SkySource {
  std::string name;  // the file or URL as given
  std::size_t readings = 0;
  bool cached = false;      // the body came from the cache
  std::time_t fetched = 0;  // when a URL's body was fetched
};

struct SkyLoad {
  bool ok = false;
  std::string error;  // ok false: the one line to print before exit status 1
  std::vector<std::string> warnings;
  std::vector<SkySource> sources;
  std::vector<SkyReading> readings;  // of every list, in the order given
  std::size_t incomplete = 0;
};

// sources: files or http(s) URLs separated by commas, each a list. A URL that
// gives nothing (no answer and no cache) is a warning when another source
// gives readings, else the error; a file that cannot be read is the error.
SkyLoad loadSky(const std::string& sources, const CacheRules& rules);

// Why a reading was left out, in the order the rules are asked.
enum class SkyLeftOut : std::uint8_t { Incomplete, Stale, OutOfBounds, Unconfident, Duplicate };
inline constexpr std::size_t kSkyLeftOutReasons = 5;

struct SkyRules {
  std::time_t at = 0;      // the prediction's time
  double ageHours = 3;     // a reading further from it than this is stale
  double confidence = 50;  // the least autoscaling confidence taken; an unknown one is taken
};

// Physical bounds of a reading's values.
inline constexpr double kFoF2Low = 0.5, kFoF2High = 25;  // MHz
inline constexpr double kMufLow = 1, kMufHigh = 80;      // MHz
inline constexpr double kMdLow = 1.5, kMdHigh = 5;

struct SkySelection {
  std::vector<SkyReading> used;  // one a station, ordered by name and code
  std::array<std::size_t, kSkyLeftOutReasons> leftOut{};
};

// The readings a prediction at rules.at may use: fresh, inside the bounds,
// confident, and of each station the newest (of equals the later listed).
SkySelection selectReadings(const SkyLoad& load, const SkyRules& rules);

}  // namespace orba
