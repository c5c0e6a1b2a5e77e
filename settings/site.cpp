// Placing a site.
#include "settings/site.h"

namespace orba {

Location pointLocation(float lat, float lon) {
  Location l;
  l.hasPoint = true;
  l.lat = lat;
  l.lon = lon;
  return l;
}

void placeSite(Params& p, Side side, const Location& where) {
  const bool local = side == Side::Local;
  if (where.hasName) {
    (local ? p.LNAME : p.RNAME) = where.name;
    (local ? p.LTAG : p.RTAG) = where.tag;
  }
  if (!where.hasPoint) return;
  (local ? p.LLAT : p.RLAT) = where.lat;
  (local ? p.LLON : p.RLON) = where.lon;
  separateSites(p);
}

}  // namespace orba
