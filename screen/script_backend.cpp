// Scripted keys and virtual time for tests.
#include "screen/script_backend.h"

#include "screen/keys.h"

namespace orba {

void ScriptBackend::type(std::string_view keys) {
  for (char c : keys) keys_.push_back(c == '\n' || c == '\r' ? kKeyEnter : int(static_cast<unsigned char>(c)));
}

int ScriptBackend::readKey() {
  if (keys_.empty()) return -1;
  int k = keys_.front();
  keys_.pop_front();
  return k;
}

}  // namespace orba
