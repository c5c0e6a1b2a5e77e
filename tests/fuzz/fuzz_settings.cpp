// Any bytes as the settings file: the load takes what it can, settles every
// value into its range, saves and loads back to the same values, and the main
// menu drawn from it is sound.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/noise_table.h"
#include "settings/settings_file.h"
#include "tests/fuzz/fuzz_common.h"
#include "tests/hardening/drivers.h"
#include "text/number_format.h"
#include "tui/program.h"

namespace {

using namespace orba;

// The items of a settings text, split at commas and line ends.
std::vector<std::string> items(const std::string& text) {
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == ',' || c == '\n')
      out.emplace_back();
    else if (c != '\r')
      out.back().push_back(c);
  }
  return out;
}

// Shows control bytes of a text, so a fault report stays readable.
std::string shown(const std::string& t) {
  std::string out;
  for (unsigned char c : t) {
    if (c >= 32 && c < 127)
      out.push_back(char(c));
    else
      out += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
  }
  return out;
}

// Where two saved texts hold different values, or "": numbers may differ in
// the last of their seven digits, since a single does not always survive
// seven digits.
// Two sites whose coordinates differ only past the seventh digit are saved as
// equal, and the load separates them again: the remote latitude (item 19) or
// longitude (item 20) may then move by .1 without a fault.
std::string difference(const std::string& a, const std::string& b) {
  auto x = items(a), y = items(b);
  if (x.size() != y.size()) return "item counts " + std::to_string(x.size()) + " and " + std::to_string(y.size());
  auto magnitude = [](std::string t) { return t.empty() || t[0] != '-' ? t : t.substr(1); };
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (x[i] == y[i]) continue;
    if (x.size() > 20 && (i == 18 || i == 19) && magnitude(x[i]) == magnitude(x[i - 4])) continue;
    char* ea = nullptr;
    char* eb = nullptr;
    double u = std::strtod(x[i].c_str(), &ea), v = std::strtod(y[i].c_str(), &eb);
    if (*ea || *eb || x[i].empty() || y[i].empty() || std::fabs(u - v) > 2e-6 * std::fmax(std::fabs(u), std::fabs(v)))
      return "item " + std::to_string(i + 1) + ": " + shown(x[i]) + " then " + shown(y[i]);
  }
  return "";
}

void checkRanges(const Params& p) {
  struct Range {
    const char* name;
    double v, lo, hi;
  };
  const Range kRanges[] = {{"FR", p.FR, 2, 55},
                           {"POWER", p.POWER, 1, 500000},
                           {"RBW", double(p.RBW), 10, 20000},
                           {"FLUX", double(p.FLUX), 64, 362},
                           {"LLAT", p.LLAT, -89.9f, 89.9f},
                           {"RLAT", p.RLAT, -89.9f, 89.9f},
                           {"LLON", p.LLON, -180, 180},
                           {"RLON", p.RLON, -180.1f, 180.1f},
                           {"TAKEOFF", p.TAKEOFF, 0, 45},
                           {"LANTHT", p.LANTHT, 10, 300},
                           {"RANTHT", p.RANTHT, 10, 300},
                           {"MMNOISE", p.MMNOISE, -1e30, 1e30}};
  for (const auto& r : kRanges)
    if (!std::isfinite(r.v) || r.v < r.lo || r.v > r.hi)
      fuzz::fault(std::string("the settled ") + r.name + " is " + std::to_string(r.v));
  if (std::fabs(p.LLAT) == std::fabs(p.RLAT) || std::fabs(p.LLON) == std::fabs(p.RLON))
    fuzz::fault("the sites are not separated after the load");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Params p;
  applyDefaults(p);
  readSettingsItems(text, p);
  settleSettings(p);
  checkRanges(p);

  const std::string saved = settingsText(p);
  Params back;
  applyDefaults(back);
  readSettingsItems(saved, back);
  settleSettings(back);
  if (auto d = difference(saved, settingsText(back)); !d.empty())
    fuzz::fault("a saved file does not load back to its values, " + d + "\n" + shown(saved));

  hardening::CheckingBackend b;
  Screen s(b);
  Orba36 program(s);
  program.p = back;
  program.p.SSN = ssnFromFlux(program.p.FLUX);
  clockValues(program.p, 1999, 12, 31, 23, 59);  // the clock hour moved by CLOCKADJ, across the year's end
  loadNoiseValues(program.p);
  resetCalendar(program.p);
  b.nonFiniteBefore = nonFiniteFormatted();
  b.typed = text;
  program.drawMenu();
  s.present();
  fuzz::check(b.fault);
  return 0;
}
