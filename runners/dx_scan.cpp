// The dx scan on the thread pool: one Engine and one parameter copy per worker.
#include "runners/dx_scan.h"

#include <map>
#include <memory>
#include <set>

#include "engine/engine.h"
#include "locations/qth_file.h"
#include "maps/pool.h"
#include "settings/site.h"
#include "text/text_helpers.h"

namespace orba {

bool dxEntities(const std::string& qthPath, std::vector<DxEntity>& out) {
  out.clear();
  QthResult r;
  const int n = qthCount(qthPath, &r);
  if (!r) return false;
  for (int k = 1; k <= n; ++k) {
    QthRecord rec;
    if (!qthRead(qthPath, k, rec)) return false;
    const std::string prefix = prefixKey(rec.prefix);
    if (rec.prefix == kDeletedPrefix || rec.prefix == kEndPrefix || prefix == "Q" || prefix.empty()) continue;
    if (!placeOnEarth(rec)) continue;
    out.push_back(DxEntity{prefix, trimRight(rec.name), rec.lat, rec.lon});
  }
  return true;
}

DxList dxList(const std::vector<DxEntity>& records, const CallTable* table, DxBy by) {
  DxList list;
  list.by = by;
  list.table = table;
  std::map<std::string, std::size_t> held;  // prefix -> index in records
  for (std::size_t k = 0; k < records.size(); ++k) held.emplace(records[k].prefix, k);
  std::set<std::string> entities;
  std::map<std::string, std::string> areaOf;  // call area -> its entity
  if (table) {
    for (const auto* entries : {&table->prefixes, &table->calls})
      for (const auto& [pattern, entry] : *entries) entities.insert(entry.record);
    for (const auto& [entity, areas] : table->areas)
      for (const std::string& a : areas) areaOf.emplace(a, entity);
  }
  std::map<std::string, std::size_t> placed;  // record -> index in list.places
  auto place = [&](std::size_t k) {
    auto [it, added] = placed.emplace(records[k].prefix, list.places.size());
    if (added) list.places.push_back(records[k]);
    return it->second;
  };
  for (std::size_t k = 0; k < records.size(); ++k) {
    const DxEntity& r = records[k];
    const bool state = isStatePrefix(r.prefix);
    DxRow row{r.prefix, r.name, "", {}};
    if (by == DxBy::State) {
      if (!state) continue;
    } else if (by == DxBy::Area) {
      auto owner = areaOf.find(r.prefix);
      if (owner == areaOf.end()) continue;
      row.entity = owner->second;
    } else {
      // A call area is rated in its entity's row (alone when the file no
      // longer holds its entity).
      if (auto owner = areaOf.find(r.prefix); state || (owner != areaOf.end() && held.count(owner->second))) continue;
      if (table && !entities.count(r.prefix)) {
        // Another prefix of an entity the file holds (W of K) is that entity.
        auto alias = table->prefixes.find(r.prefix);
        if (alias != table->prefixes.end() && held.count(alias->second.record)) continue;
        row.location = alias == table->prefixes.end();
      }
      if (table)
        if (auto areas = table->areas.find(r.prefix); areas != table->areas.end())
          for (const std::string& a : areas->second)
            if (auto h = held.find(a); h != held.end()) row.places.push_back(place(h->second));
    }
    if (row.places.empty()) row.places.push_back(place(k));
    list.rows.push_back(std::move(row));
  }
  return list;
}

std::size_t DxList::rowOf(const std::string& prefix) const {
  auto find = [&](const std::string& p) {
    for (std::size_t k = 0; k < rows.size(); ++k)
      if (rows[k].prefix == p) return k;
    return std::size_t(-1);
  };
  std::size_t k = find(prefix);
  if (k != std::size_t(-1) || by == DxBy::Area) return k;
  if (by == DxBy::State) return prefix.size() == 2 ? find("ST" + prefix) : k;
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t i : rows[r].places)
      if (places[i].prefix == prefix) return r;
  if (table)
    if (auto alias = table->prefixes.find(prefix); alias != table->prefixes.end()) return find(alias->second.record);
  return k;
}

void runDxScan(const Params& p, const EmissionRow& em, DxScan& scan, int threads) {
  const std::size_t H = scan.hours.size(), B = scan.bands.size();
  scan.points.assign(scan.entities.size() * H * B, DxPoint{});
  const bool oneHour = H == 1 && scan.hours[0] == p.HR;
  const float LLAT = p.LLAT, LLON = p.LLON;

  struct Worker {
    Params q;
    Engine e;
    Work path, hour;  // the working values after the path set-up, and after an hour's steps
    explicit Worker(const Params& base) : q(base), e(q) {}
  };
  parallelFor(scan.entities.size(), threads, [&](int) {
    auto w = std::make_shared<Worker>(p);
    w->e.f2Correction = scan.f2Correction;
    w->q.RBW = em.RBW;
    w->q.setPresentation(Presentation::BandOpenings);
    return [w, &scan, &em, H, B, oneHour, LLAT, LLON](std::size_t i) {
      Params& q = w->q;
      Engine& e = w->e;
      const DxEntity& ent = scan.entities[i];
      // The sites as the caller gave them, then this entity's separation.
      q.LLAT = LLAT;
      q.LLON = LLON;
      placeSite(q, Side::Remote, pointLocation(ent.lat, ent.lon));
      // Every point starts from fresh working values (nothing carries over
      // from another point), in the stages of rateRemote: the set-up once per
      // entity, the hour's steps once per hour.
      e.w = Work{};
      e.pathSetup();
      w->path = e.w;
      for (std::size_t h = 0; h < H; ++h) {
        q.HR = scan.hours[h];
        if (!oneHour) q.MN = 0;
        e.w = w->path;
        startRating(q, e, 0);
        rateHour(e);
        w->hour = e.w;
        for (std::size_t b = 0; b < B; ++b) {
          const float FT = scan.bands[b].FT;
          if (FT <= 0) continue;
          e.w = w->hour;
          e.w.FT = FT;
          DxPoint& pt = scan.points[(i * H + h) * B + b];
          pt.r = rateFrequency(e, em);
          pt.rated = true;
        }
      }
    };
  });
}

}  // namespace orba
