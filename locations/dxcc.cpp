// The built-in DXCC number table, read once.
#include "locations/dxcc.h"

#include <charconv>
#include <map>
#include <sstream>

namespace orba {

// data/dxcc.txt as the build found it.
extern const char* const kDxccText;

namespace {
// Parses the built-in lines, number, prefix and name parted by '|', into a map on the first
// dxccEntity call; later calls search that same map. Comments and malformed lines are passed over.
std::map<int, DxccEntity> readTable() {
  std::map<int, DxccEntity> table;
  std::istringstream in(kDxccText);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const auto a = line.find('|'), b = line.find('|', a + 1);
    if (a == std::string::npos || b == std::string::npos) continue;
    int n = 0;
    auto [end, ec] = std::from_chars(line.data(), line.data() + a, n);
    // The number must fill its whole field, so "12 " and "1x" are skipped.
    if (ec != std::errc() || end != line.data() + a) continue;
    // A repeated number keeps its last line.
    table[n] = DxccEntity{line.substr(a + 1, b - a - 1), line.substr(b + 1)};
  }
  return table;
}
}  // namespace

bool dxccEntity(int number, DxccEntity& out) {
  static const std::map<int, DxccEntity> table = readTable();
  auto it = table.find(number);
  if (it == table.end()) return false;
  out = it->second;
  return true;
}

}  // namespace orba
