// The PC code page's characters as their Unicode look-alikes, in UTF-8.
#pragma once

#include <cstdint>
#include <string_view>

namespace orba {

std::string_view codePageUtf8(std::uint8_t ch);

}  // namespace orba
