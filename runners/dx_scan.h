// The dx scan: every entity of the location file on every chosen band at
// every chosen hour, each point rated as band openings rate a prefix, spread
// over threads. Each point starts from fresh working values, so its rating
// depends on that point alone and the scan gives the same result for any
// number of threads and any order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "locations/callsign.h"
#include "locations/dx_entity.h"
#include "rating/band_rating.h"
#include "rating/dx_ranking.h"
#include "settings/amateur_bands.h"
#include "settings/params.h"

namespace orba {

// A band of the scan at the emission's usual frequency there; FT 0: the
// band carries no such emission, and its points are not rated.
struct DxBand {
  const AmateurBand* band = nullptr;
  float FT = 0;
};

struct DxScan {
  std::vector<DxEntity> entities;
  std::vector<DxBand> bands;
  std::vector<int16> hours;     // GMT hours; minutes are those of p when one hour is scanned, else 0
  std::vector<DxPoint> points;  // [entity][hour][band], filled by runDxScan
  // A now-cast's F2 hook (Engine::f2Correction), installed on every worker's
  // engine; empty without one.
  std::function<double(const Engine&, int)> f2Correction;

  const DxPoint& at(std::size_t entity, std::size_t hour, std::size_t band) const {
    return points[(entity * hours.size() + hour) * bands.size() + band];
  }
};

// The records of a location file that are places: deleted records, the
// coordinate-entry record Q, end markers and damaged records left out.
// False with the file's error code in *result when it cannot be read.
bool dxEntities(const std::string& qthPath, std::vector<DxEntity>& out);

// What a row of the dx list stands for: a DXCC entity (the default), a call
// area of an entity, or a U.S. state (for the states award).
enum class DxBy { Entity, Area, State };

// A row of the list: its own record, and the records it is rated at (an
// entity with call areas at each of them, the best shown; else its record).
struct DxRow {
  std::string prefix, name;         // the row's record: entity, call area or state
  std::string entity;               // of a call area, its entity's prefix
  std::vector<std::size_t> places;  // indices into the rated records
  bool location = false;            // a record the call-sign table does not know: a place, no entity
};

struct DxList {
  std::vector<DxEntity> places;  // the records to rate, each once
  std::vector<DxRow> rows;       // in the order of the location file
  // The row a prefix names: the row's own, a record it is rated at (W6 names
  // the USA), or, with a table, an entity's prefix (W and N name K); with
  // --by state also the state's code alone (CA). npos when none.
  std::size_t rowOf(const std::string& prefix) const;
  DxBy by = DxBy::Entity;
  const CallTable* table = nullptr;
};

// The rows of the records (as dxEntities gives them) for by. An entity is a
// record the call-sign table points at; its call areas (the table's) are
// rated in its row, and a record that is only another prefix of an entity
// (W beside K) is left out. A record the table does not know (a place the
// user added) is a row of its own, marked as a location: no entity. Without
// a table (table null) every record but the states is an entity. U.S.
// states are the "ST" records.
// By area needs the table.
DxList dxList(const std::vector<DxEntity>& records, const CallTable* table, DxBy by);

// Rates every point of scan (entities, bands and hours set) for the local
// site, date and settings of p and the emission em; threads 0: every core.
void runDxScan(const Params& p, const Emission& em, DxScan& scan, int threads);

}  // namespace orba
