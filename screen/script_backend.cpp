// Scripted keys and virtual time for tests.
#include "screen/script_backend.h"

#include "screen/keys.h"

namespace orba {

namespace {
// Going through unsigned char keeps characters 128 to 255 positive; a negative key would look like
// ended input to Screen::key.
int scriptKey(char c) { return c == '\n' || c == '\r' ? kKeyEnter : int(static_cast<unsigned char>(c)); }
}  // namespace

void ScriptBackend::type(std::string_view keys) {
  for (char c : keys) keys_.push_back(scriptKey(c));
}

void ScriptBackend::typeDuringPause(std::size_t pause, std::string_view keys) {
  for (char c : keys) duringPause_[pause].push_back(scriptKey(c));
}

void ScriptBackend::sleep(double seconds) {
  elapsed += seconds;
  pauses.push_back(seconds);
  // This pause is already in the list, so the first one looks up number 0.
  const auto typed = duringPause_.find(pauses.size() - 1);
  if (typed == duringPause_.end()) return;
  // New keys go behind those typed ahead earlier but before the scripted ones: with 2 waiting, 3
  // more take positions 2 to 4.
  keys_.insert(keys_.begin() + std::ptrdiff_t(typedAhead_), typed->second.begin(), typed->second.end());
  typedAhead_ += typed->second.size();
}

void ScriptBackend::discardTypedKeys() {
  keys_.erase(keys_.begin(), keys_.begin() + std::ptrdiff_t(typedAhead_));
  keysDiscarded += typedAhead_;
  typedAhead_ = 0;
}

int ScriptBackend::readKey() {
  if (keys_.empty()) return -1;
  int k = keys_.front();
  keys_.pop_front();
  // Typed-ahead keys are read first, so the count must shrink with them, or a later discard would
  // drop scripted keys.
  if (typedAhead_ > 0) --typedAhead_;
  return k;
}

}  // namespace orba
