// The dx scan on the thread pool: one Engine and one parameter copy per worker.
#include "runners/dx_scan.h"

#include <memory>

#include "engine/engine.h"
#include "locations/qth_file.h"
#include "maps/pool.h"
#include "settings/site.h"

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
    std::string name = rec.name;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    out.push_back(DxEntity{prefix, name, rec.lat, rec.lon});
  }
  return true;
}

void runDxScan(const Params& p, const Emission& em, DxScan& scan, int threads) {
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
