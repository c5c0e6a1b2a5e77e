// A list of words as the help and the refusals say it.
#pragma once

#include <string>
#include <vector>

namespace orba {

// "a", "a or b", "a, b or c".
inline std::string choiceList(const std::vector<std::string>& words) {
  std::string list;
  for (std::size_t k = 0; k < words.size(); ++k)
    list += (k == 0 ? "" : k + 1 == words.size() ? " or " : ", ") + words[k];
  return list;
}

}  // namespace orba
