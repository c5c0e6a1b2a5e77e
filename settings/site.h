// Placing the local or the remote site: every caller that moves a site (the
// prefix lookup, the command line, the band openings, the map and dx lists)
// goes through placeSite, so the site-separation rule always follows a move.
#pragma once

#include <string>

#include "settings/params.h"

namespace orba {

enum class Side { Local, Remote };

// Where a site goes: a point, and the name and tag the main menu shows.
struct Location {
  bool hasPoint = false;   // false: the site keeps its point (coordinates are typed next)
  float lat = 0, lon = 0;  // degrees, north and west positive
  bool hasName = false;    // false: the site keeps its name and tag
  std::string name;        // as the main menu shows it
  std::string tag;         // the prefix it was found by, " (G)"
};

// A bare point, which leaves the site's name and tag as they are.
Location pointLocation(float lat, float lon);

// A point as a heading names a site given by its coordinates alone:
// "40 N 100 W", "33.9 S 151.2 E" (west positive, as everywhere here).
std::string pointName(float lat, float lon);

// Puts the location onto one side: its name and tag, and its point followed
// by the site-separation rule (the remote site steps off a shared latitude or
// longitude, a pole steps in to the typed limit).
void placeSite(Params& p, Side side, const Location& where);

}  // namespace orba
