// Sunrise and sunset from the terminator's solar position.
#include "web/sun.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "cli/command_options.h"
#include "cli/json_output.h"
#include "cli/json_text.h"
#include "maps/terminator.h"
#include "settings/param_rules.h"
#include "text/text_helpers.h"

namespace orba::web {

namespace {

using Json = nlohmann::ordered_json;

Answer refused(const std::string& why) { return {400, "application/json", errorJson("/api/sun: " + why)}; }

// A negative count stands for an event that doesn't happen that day and becomes JSON null. Hours
// wrap at 24, so 1445 minutes gives "00:05", not "24:05".
Json clockTime(int minutes) {
  if (minutes < 0) return nullptr;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d", (minutes / 60) % 24, minutes % 60);
  return buf;
}

}  // namespace

Answer sunAnswer(const Query& query) {
  std::string date, lat, lon;
  for (const auto& [name, value] : query) {
    // The first unknown name ends the request with a 400; a repeated known name overwrites the
    // earlier value, so the last one counts.
    std::string* to = name == "date" ? &date : name == "lat" ? &lat : name == "lon" ? &lon : nullptr;
    if (!to) return refused("\"" + quotable(name) + "\" is not taken; date, lat and lon are");
    *to = value;
  }
  int y = 0, m = 0, d = 0;
  if (!cli::readDateOption(date, y, m, d))  // the day as --date takes it
    return refused("date \"" + quotable(date) + "\" is not a day YYYY-MM-DD");
  double la = 0, lo = 0;
  // Each range check runs only after its number has been read, and one failure of the four refuses
  // both coordinates with the same message.
  if (!readNumber(lat, la) || !kEarthLatitudeRule.holds(la) || !readNumber(lon, lo) || !kEarthLongitudeRule.holds(lo))
    return refused("lat and lon are degrees, north and west positive, latitude " + cli::fromTo(kEarthLatitudeRule) +
                   ", longitude " + cli::fromTo(kEarthLongitudeRule));
  const SunTimes t = sunTimes(y, m, d, {la, lo});
  Json j;
  j["format"] = cli::kJsonFormat;
  j["date"] = date;
  j["lat"] = la;
  j["lon"] = lo;
  j["sunrise"] = clockTime(t.rise);
  j["sunset"] = clockTime(t.set);
  // One existing time is enough for null: rise -1 with set 1300 isn't polar. polarDay is consulted
  // only when both are negative.
  j["polar"] = t.rise >= 0 || t.set >= 0 ? Json() : Json(t.polarDay ? "day" : "night");
  return {200, "application/json", cli::jsonDump(j, 2) + "\n"};
}

}  // namespace orba::web
