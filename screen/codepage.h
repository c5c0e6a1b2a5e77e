// The PC code page's characters as their Unicode look-alikes, in UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orba {

std::string_view codePageUtf8(std::uint8_t ch);

// Text of the code page (a name of the location file) in UTF-8, for outputs
// that must be UTF-8 such as JSON: bytes below 128 as they are, the others as
// the screen shows them.
std::string codePageTextUtf8(std::string_view text);

}  // namespace orba
