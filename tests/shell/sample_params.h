// The parameters of the interactive program after start-up on the built-in
// defaults (Colorado to London), on 15 June 2024 at 14:30 GMT.
#pragma once

#include "engine/noise_table.h"
#include "settings/params.h"

namespace orba::testing {

inline Params sampleParams() {
  Params p;
  applyDefaults(p);
  resetCalendar(p);
  p.YEAR = 2024;
  p.MONTH = 6;
  p.DAY = 15;
  p.HR = 14;
  p.MN = 30;
  completeDate(p);
  p.ZONE = p.ZONESAVED;
  loadNoiseValues(p);
  return p;
}

}  // namespace orba::testing
