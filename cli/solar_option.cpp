// Today's indices for the command line.
#include "cli/solar_option.h"

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/json_text.h"
#include "cliwords/errors.h"
#include "text/clock.h"
#include "text/text_helpers.h"

namespace orba::cli {

// Only the User-Agent is filled in; the other fields keep the defaults FetchSettings gives them.
FetchSettings fetchSettings() {
  FetchSettings f;
  f.userAgent = std::string("orba36/") + ORBA_VERSION + " (HF propagation prediction)";
  return f;
}

SolarUse useSolar(const Options& o, Params& p, std::ostream& err) {
  SolarUse use;
  std::string sources = o.solar;
  if (sources.empty())
    if (const char* env = std::getenv("ORBA_SOLAR")) sources = env;
  // With neither source named, the inactive result goes back and p stays untouched.
  if (sources.empty()) return use;

  SolarSettings s;
  // One clock reading serves the load, the heading and the ages in solarJson, so they agree with
  // each other.
  s.now = wallClock();
  s.cacheFolder = solarCacheFolder();
  s.fetch = fetchSettings();
  SolarLoad load = loadSolar(sources, s);
  if (!load.ok) throw FileError{load.error};
  for (const std::string& w : load.warnings) warningLine(err) << quotable(w, std::string::npos) << "\n";

  std::string given;
  // A loaded flux would set both FLUX and SSN, so either option drops it; --flux alone is named
  // when both are given.
  if ((!o.flux.empty() || !o.ssn.empty()) && load.flux) {
    load.flux.reset();
    given += !o.flux.empty() ? "--flux" : "--ssn";
  }
  // A and K go together: --k-index alone also drops the loaded A, which would otherwise stand
  // beside a K it does not belong to. With --flux too, the heading ends "; --flux and --k-index as
  // given".
  if ((!o.aIndex.empty() || !o.kIndex.empty()) && (load.aIndex || load.kIndex)) {
    given += std::string(given.empty() ? "" : " and ") + (!o.aIndex.empty() ? "--a-index" : "--k-index");
    load.aIndex.reset();
    load.kIndex.reset();
    load.kp.reset();
  }
  if (load.flux) {
    p.FLUX = int16(*load.flux);
    p.SSN = ssnFromFlux(p.FLUX);
  }
  // K comes first because it also derives an A; a loaded A then replaces the derived one.
  if (load.kIndex) {
    p.KINDEX = int16(*load.kIndex);
    p.AINDEX = aIndexFromK(p.KINDEX);
  }
  if (load.aIndex) p.AINDEX = int16(*load.aIndex);

  use.active = true;
  // Copied after the resets, so that solarJson shows overridden indices as null.
  use.load = load;
  use.now = s.now;
  use.heading = solarHeading(load, s.now);
  if (!given.empty()) use.heading += "; " + given + " as given";
  return use;
}

nlohmann::ordered_json solarJson(const SolarUse& solar) {
  using Json = nlohmann::ordered_json;
  const SolarLoad& l = solar.load;
  Json s;
  s["heading"] = solar.heading;
  s["flux"] = l.flux ? Json(*l.flux) : Json();
  s["a_index"] = l.aIndex ? Json(*l.aIndex) : Json();
  s["k_index"] = l.kIndex ? Json(*l.kIndex) : Json();
  Json sources = Json::array();
  for (std::size_t n = 0; n < l.sources.size(); ++n) {
    const SolarSource& src = l.sources[n];
    Json j{{"source", src.name}, {"product", src.indices.product}};
    j["indices"] = indicesFrom(l, n);  // the indices used from it
    j["issued"] = src.indices.issued ? Json(utcText(*src.indices.issued)) : Json();
    // Seconds over 36 are hundredths of an hour: 5400 s gives 150, written as 1.5.
    j["age_hours"] = src.indices.issued ? Json(std::round(double(solar.now - *src.indices.issued) / 36) / 100) : Json();
    j["cached"] = src.cached;
    sources.push_back(j);
  }
  s["sources"] = sources;
  return s;
}

}  // namespace orba::cli
