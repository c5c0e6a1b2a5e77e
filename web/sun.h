// /api/sun: sunrise and sunset at a place on a day, for the page's clock at
// both ends of a path.
#pragma once

#include "web/api.h"

namespace orba::web {

// date=YYYY-MM-DD&lat=DEG&lon=DEG (north and west positive): {"date", "lat",
// "lon", "sunrise", "sunset"} with the times "HH:MM" UTC, null on a day
// without one, and "polar" ("day", "night" or null). Anything else is refused
// with the line the answer carries in error.
Answer sunAnswer(const Query& query);

}  // namespace orba::web
