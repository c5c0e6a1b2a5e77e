// DXCC entity numbers, as an ADIF log's DXCC field gives them: the entity's
// primary prefix and name, from data/dxcc.txt (built in).
#pragma once

#include <string>

namespace orba {

struct DxccEntity {
  std::string prefix;  // primary prefix of the country list ("JA", "K", "3B6")
  std::string name;    // "Japan"
};

// False when the number is no current DXCC entity of the list.
bool dxccEntity(int number, DxccEntity& out);

}  // namespace orba
