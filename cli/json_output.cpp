// The shared parts of orba36's JSON.
#include "cli/json_output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <vector>

#include "maps/pool.h"
#include "report/presentation.h"
#include "screen/codepage.h"

namespace orba::cli {

Json real(float v) {
  // Infinities become null as well as NaN, since JSON has no number for either.
  if (!std::isfinite(v)) return nullptr;
  return realValue(v);
}

namespace {

// The prefix inside a tag " (G)", or null when the site has none.
Json tagPrefix(const std::string& tag) {
  // The text runs from the first opening bracket to the last closing one: in " (G)" they stand at
  // 1 and 3, so one character from 2 is taken, "G". A tag without such a pair gives null.
  const auto open = tag.find('('), close = tag.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close <= open) return nullptr;
  return tag.substr(open + 1, close - open - 1);
}

Json site(const HeadingSite& at, const std::optional<CallPlace>& call) {
  Json j{
      {"lat", real(at.lat)}, {"lon", real(at.lon)}, {"name", codePageTextUtf8(at.name)}, {"prefix", tagPrefix(at.tag)}};
  // A site placed without a call keeps these three keys, each null, so the object has the same
  // keys either way.
  j["call"] = call ? Json(call->call) : Json();
  j["cq_zone"] = call ? Json(call->cq) : Json();
  j["itu_zone"] = call ? Json(call->itu) : Json();
  return j;
}

Json antenna(const std::string& code, float height) {
  return Json{{"type", code}, {"height_ft", code == "VE" ? Json() : real(height)}};
}

std::string twoDigits(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

}  // namespace

Json inputsJson(const Params& p, const SiteCalls& calls, const EmissionRow* emission) {
  Heading h = presentationHeading(p);
  // Only this copy of the heading takes the emission's bandwidth; p stays as it was.
  if (emission) h.bandwidth = emission->RBW;
  return inputsJson(h, p, calls, emission);
}

Json inputsJson(const Heading& h, const Params& p, const SiteCalls& calls, const EmissionRow* emission) {
  Json j;
  j["date"] = std::to_string(h.year) + "-" + twoDigits(h.month) + "-" + twoDigits(h.day);
  j["time_utc"] = twoDigits(h.hour) + ":" + twoDigits(h.minute);
  j["local"] = site(h.local, calls.local);
  j["remote"] = site(h.remote, calls.remote);
  j["flux"] = h.flux;
  j["ssn"] = h.ssn;
  j["a_index"] = h.aIndex;
  j["freq_mhz"] = real(h.freq);
  j["power_w"] = real(p.POWER);
  j["bandwidth_hz"] = h.bandwidth;
  j["noise"] = p.siteNoise();
  j["zone"] = p.ZONE;
  j["local_antenna"] = antenna(p.LANT, p.LANTHT);
  j["remote_antenna"] = antenna(p.RANT, p.RANTHT);
  // The gain is a plain number only in the UserTotal mode; in the others it is GAINMODE as p holds
  // it.
  if (p.gainMode() == GainMode::UserTotal)
    j["gain"] = real(float(p.userGain()));
  else
    j["gain"] = p.GAINMODE;
  j["takeoff_deg"] = real(p.TAKEOFF);
  j["antipodal_pct"] = p.ANTIPODAL;
  j["path_modes"] = Json{{"long_path", p.longPath()}, {"chordal_hop", p.chordalHop()}, {"antipodean", p.antipodean()}};
  if (emission) j["emission"] = emission->code;
  return j;
}

Json eLayerJson(ELayer layer) {
  switch (layer) {
    case ELayer::Most: return "most";
    case ELayer::Some: return "some";
    case ELayer::None: break;
  }
  return nullptr;
}

// The order of the tests decides the word: a path above the MUF at level 3 is "above_muf", not
// "good", and a closed one is "closed" whatever its level. Any level below 2 reads "poor".
std::string ratingWord(bool found, const BandStatus& status) {
  if (!found) return "incorrect_prefix";
  if (status.closed) return "closed";
  if (status.aboveMuf) return "above_muf";
  return status.level >= 3 ? "good" : status.level == 2 ? "fair" : "poor";
}

void writeJsonList(std::ostream& out, const Json& head, const std::string& key, std::size_t count,
                   const std::function<void(JsonText&, std::size_t)>& item, int threads) {
  // The key must be new to head: an ordered object appends a new key last, and the cut below
  // relies on the empty list ending the text.
  Json whole = head;
  whole[key] = Json::array();
  std::string text = jsonDump(whole, 2);
  if (count == 0) {
    out << text << "\n";
    return;
  }
  // The head's text ends in "[]\n}": the list goes between the brackets, each
  // item at an indent of four, as the list's place in the document puts it.
  text.resize(text.size() - 3);
  out << text << "\n";
  if (threads <= 0) threads = availableThreads();
  // Sixteen items a thread: with 8 threads a block is 128, so 300 items go out as 128, 128 and 44.
  const std::size_t block = std::size_t(threads) * 16;
  std::vector<std::string> texts;
  for (std::size_t first = 0; first < count; first += block) {
    texts.resize(std::min(block, count - first));
    // Each call fills only its own string, so no lock is needed here, but item may run on several
    // threads at once and must not change shared state unguarded.
    parallelFor(texts.size(), threads, [&](int) {
      return [&](std::size_t k) {
        std::string& t = texts[k];
        t.assign("    ");
        JsonText w(t, 2, 2);
        item(w, first + k);
        // The test uses the place in the whole list, not in the block, so a block's last item
        // still gets its comma and only the final item goes without.
        if (first + k + 1 < count) t += ",\n";
      };
    });
    for (const std::string& t : texts) out << t;
  }
  out << "\n  ]\n}\n";
}

}  // namespace orba::cli
