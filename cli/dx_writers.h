// The dx list's three outputs: the terminal's table (an hour, or a window
// of hours), the JSON list and the CSV.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cli/json_output.h"
#include "rating/band_rating.h"
#include "rating/dx_ranking.h"
#include "runners/dx_scan.h"
#include "settings/params.h"

namespace orba::cli {

// The log: which entity was worked on which band.
struct Worked {
  bool given = false;
  std::set<std::pair<std::string, std::size_t>> bands;  // (entity prefix, band index in the scan)
  std::string path;
  int qsos = 0, placed = 0;  // records read, and those placed at an entity
  bool has(const std::string& prefix, std::size_t band) const { return bands.count({prefix, band}) > 0; }
};

// What the outputs show: the scan, the list's rows ranked, the log's marks.
struct View {
  const DxScan& scan;
  const DxList& list;
  const Emission& em;
  const Params& p;
  const Worked& worked;
  const std::vector<Ranked>& rows;
  std::string code, emission;  // the emission's code ("SS") and its name ("SSB")
  bool hoursMode = false;
  int columns = 0;            // the terminal's width; 0: no limit
  bool localIsPoint = false;  // --local gave the site by its coordinates alone
  int threads = 0;
};

// The heading and the table, coloured as band openings colour their
// entries when colour says so.
void writeTerminal(const View& v, std::ostream& out, bool colour);

// The list as JSON; solar: the "solar" key of the inputs, with --solar; sky:
// more keys of the inputs ("sky", "nowcast"), with --sky.
void writeJson(const View& v, const std::optional<Json>& solar, std::ostream& out, const Json& sky = Json::object());

// One row per entity, hour and band.
void writeCsv(const View& v, std::ostream& out);

}  // namespace orba::cli
