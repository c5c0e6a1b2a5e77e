// The format number that begins every JSON document both programs print.
#pragma once

namespace orba {

// Raised when a key changes meaning.
inline constexpr int kJsonFormat = 1;

}  // namespace orba
