// A backend for tests: keys from a list, virtual time, a fixed clock, and a
// count of beeps. The screen it serves is read back with Screen::at and text.
#pragma once

#include <deque>
#include <map>
#include <string_view>
#include <vector>

#include "screen/screen.h"

namespace orba {

class ScriptBackend : public Backend {
 public:
  ScriptBackend() = default;
  explicit ScriptBackend(std::string_view keys) { type(keys); }

  // Queues the characters of a text as keys ('\r' or '\n' is Enter).
  void type(std::string_view keys);
  void press(int key) { keys_.push_back(key); }
  // Keys typed while the pause of the given number (0 for the first) runs:
  // they wait ahead of the scripted keys, and discardTypedKeys drops those
  // still unread. The scripted keys are typed each when the program asks
  // for a key, so no discard ever drops them.
  void typeDuringPause(std::size_t pause, std::string_view keys);
  std::size_t keysLeft() const { return keys_.size(); }

  void present(const Screen&) override { ++presents; }
  int readKey() override;
  void beep() override { ++beeps; }
  void sleep(double seconds) override;
  DateTime now() override { return clock; }
  void discardTypedKeys() override;

  DateTime clock{1999, 12, 31, 22, 30, 0};
  int beeps = 0;
  int presents = 0;
  double elapsed = 0;
  std::vector<double> pauses;
  std::size_t keysDiscarded = 0;

 private:
  std::deque<int> keys_;
  std::map<std::size_t, std::vector<int>> duringPause_;
  std::size_t typedAhead_ = 0;  // keys at the front of keys_ typed during a pause
};

}  // namespace orba
