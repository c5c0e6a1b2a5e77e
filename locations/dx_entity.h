// A record of the location file as the dx list rates it and places logged
// QSOs at it.
#pragma once

#include <string>

namespace orba {

// A remote site of the dx scan: a record of the location file.
struct DxEntity {
  std::string prefix;  // comparison form ("VK", "W1")
  std::string name;    // as stored, blanks cut
  float lat = 0, lon = 0;
};

}  // namespace orba
