// The dx scan: every entity of the location file on every chosen band at
// every chosen hour, each point rated as band openings rate a prefix, spread
// over threads. Each point starts from fresh working values, so its rating
// depends on that point alone and the scan gives the same result for any
// number of threads and any order.
#pragma once

#include <string>
#include <vector>

#include "rating/band_rating.h"
#include "settings/amateur_bands.h"
#include "settings/params.h"

namespace orba {

// A remote site of the scan: a record of the location file.
struct DxEntity {
  std::string prefix;  // comparison form ("VK", "W1")
  std::string name;    // as stored, blanks cut
  float lat = 0, lon = 0;
};

// A band of the scan at the emission's usual frequency there; FT 0: the
// band carries no such emission, and its points are not rated.
struct DxBand {
  const AmateurBand* band = nullptr;
  float FT = 0;
};

struct DxPoint {
  bool rated = false;
  SiteRating r;
};

struct DxScan {
  std::vector<DxEntity> entities;
  std::vector<DxBand> bands;
  std::vector<int16> hours;     // GMT hours; minutes are those of p when one hour is scanned, else 0
  std::vector<DxPoint> points;  // [entity][hour][band], filled by runDxScan

  const DxPoint& at(std::size_t entity, std::size_t hour, std::size_t band) const {
    return points[(entity * hours.size() + hour) * bands.size() + band];
  }
};

// The records of a location file that are places: deleted records, the
// coordinate-entry record Q, end markers and damaged records left out.
// False with the file's error code in *result when it cannot be read.
bool dxEntities(const std::string& qthPath, std::vector<DxEntity>& out);

// Rates every point of scan (entities, bands and hours set) for the local
// site, date and settings of p and the emission em; threads 0: every core.
void runDxScan(const Params& p, const Emission& em, DxScan& scan, int threads);

}  // namespace orba
