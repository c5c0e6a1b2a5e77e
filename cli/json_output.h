// The parts of orba36's JSON that calc, chart and bands share: the format
// number, the "inputs" object (every parameter the prediction used, under
// plain names with their units), and numbers written as the engine holds them.
// The README's tables document every key.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "cli/json_text.h"
#include "cliwords/json_format.h"
#include "locations/callsign.h"
#include "rating/band_rating.h"
#include "report/presentation.h"
#include "runners/runners.h"
#include "settings/emissions.h"
#include "settings/params.h"

namespace orba::cli {

using Json = nlohmann::ordered_json;

using orba::kJsonFormat;

// A single-precision value in its shortest decimal form, so 14.2 reads as 14.2;
// null when it is not a number.
Json real(float v);

// The call a site was placed by, when it was.
struct SiteCalls {
  std::optional<CallPlace> local, remote;
};

// "inputs": date, time_utc, local, remote, flux, ssn, a_index, freq_mhz,
// power_w, bandwidth_hz, noise, zone, local_antenna, remote_antenna, gain,
// takeoff_deg, antipodal_pct, path_modes and, when emission is given (bands,
// map, dx), emission. The values the heading shows are the heading's; the
// rest are p's.
Json inputsJson(const Heading& h, const Params& p, const SiteCalls& calls, const EmissionRow* emission = nullptr);
// The same with the heading of p, its bandwidth_hz the emission's when one is given.
Json inputsJson(const Params& p, const SiteCalls& calls, const EmissionRow* emission = nullptr);

// The e_layer of a chart hour: "most", "some", else null.
Json eLayerJson(ELayer layer);

// Writes head with one more key, key, holding a list of count items, and a
// newline: the bytes head.dump(2) would give with the whole list in place.
// Item k is written by item(w, k) on a writer at the list's indent, on
// threads threads (0: every core) a block at a time, and written in order as
// each block is done, so memory holds one block of the list, never the whole
// document.
void writeJsonList(std::ostream& out, const Json& head, const std::string& key, std::size_t count,
                   const std::function<void(JsonText&, std::size_t)>& item, int threads);

// The rating of a band-openings entry as a word; found false: the prefix is
// not in the location file.
std::string ratingWord(bool found, const BandStatus& status);

}  // namespace orba::cli
