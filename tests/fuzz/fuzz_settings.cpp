// Any bytes as the settings file: the load takes what it can, settles every
// value into its range, saves and loads back to the same values, and the main
// menu drawn from it is sound.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/noise_table.h"
#include "screen/format.h"
#include "settings/settings_file.h"
#include "shell/program.h"
#include "tests/fuzz/fuzz_common.h"
#include "tests/hardening/drivers.h"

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

// Two saved texts hold the same values: numbers may differ in the last of
// their seven digits, since a single does not always survive seven digits.
bool sameValues(const std::string& a, const std::string& b) {
  auto x = items(a), y = items(b);
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (x[i] == y[i]) continue;
    char* ea = nullptr;
    char* eb = nullptr;
    double u = std::strtod(x[i].c_str(), &ea), v = std::strtod(y[i].c_str(), &eb);
    if (*ea || *eb || x[i].empty() || y[i].empty()) return false;
    if (std::fabs(u - v) > 2e-6 * std::fmax(std::fabs(u), std::fabs(v))) return false;
  }
  return true;
}

void checkRanges(const Params& p) {
  auto in = [](double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; };
  if (!in(p.FR, 2, 55) || !in(p.POWER, 1, 500000) || !in(p.RBW, 10, 20000) || !in(p.FLUX, 64, 362) ||
      !in(p.LLAT, -90, 90) || !in(p.RLAT, -90, 90) || !in(p.LLON, -180, 180) || !in(p.RLON, -180, 180) ||
      !in(p.TAKEOFF, 0, 45) || !in(p.LANTHT, 10, 300) || !in(p.RANTHT, 10, 300) || !std::isfinite(p.MMNOISE))
    fuzz::fault("a settled value is out of its range");
  if (p.LLAT == p.RLAT || p.LLON == p.RLON) fuzz::fault("the sites are not separated after the load");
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
  if (!sameValues(settingsText(back), saved)) fuzz::fault("a saved file does not load back to its values:\n" + saved);

  hardening::CheckingBackend b;
  Screen s(b);
  Orba36 program(s);
  program.p = back;
  program.p.SSN = ssnFromFlux(program.p.FLUX);
  clockValues(program.p, 1999, 12, 31, 23, 59);  // the clock hour moved by CLOCKADJ, across the year's end
  loadNoiseValues(program.p);
  resetCalendar(program.p);
  b.nonFiniteBefore = nonFiniteFormatted();
  program.drawMenu();
  s.present();
  fuzz::check(b.fault);
  return 0;
}
