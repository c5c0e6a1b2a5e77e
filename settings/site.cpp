// Placing a site.
#include "settings/site.h"

#include <cmath>
#include <sstream>

namespace orba {

Location pointLocation(float lat, float lon) {
  Location l;
  l.hasPoint = true;
  l.lat = lat;
  l.lon = lon;
  return l;
}

// The sign only picks the letter and the magnitude is printed without it, so -33.9 and -151.2 give
// "33.9 S 151.2 E". Zero counts as N or W.
std::string pointName(float lat, float lon) {
  auto degrees = [](float d, const char* plus, const char* minus) {
    std::ostringstream t;
    t << std::fabs(d) << (d < 0 ? minus : plus);
    return t.str();
  };
  return degrees(lat, " N", " S") + " " + degrees(lon, " W", " E");
}

void placeSite(Params& p, Side side, const Location& where) {
  const bool local = side == Side::Local;
  if (where.hasName) {
    (local ? p.LNAME : p.RNAME) = where.name;
    (local ? p.LTAG : p.RTAG) = where.tag;
  }
  // Without a point the separation rule is not run either.
  if (!where.hasPoint) return;
  (local ? p.LLAT : p.RLAT) = where.lat;
  (local ? p.LLON : p.RLON) = where.lon;
  // Runs last, once both new coordinates are stored.
  separateSites(p);
}

}  // namespace orba
