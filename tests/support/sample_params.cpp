/*
 * Builds both parameter sets in one order: defaults, calendar reset, fixed date and time, then
 * completeDate, which must follow the fields it works from.
 */
#include "support/sample_params.h"

#include "engine/noise_table.h"

namespace orba::testing {

Params sampleParams() {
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

Params scriptClockParams() {
  Params p;
  applyDefaults(p);
  resetCalendar(p);
  p.YEAR = 1999;
  p.MONTH = 12;
  p.DAY = 31;
  p.HR = 22;
  p.MN = 30;
  completeDate(p);
  return p;
}

}  // namespace orba::testing
