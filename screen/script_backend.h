// A backend for tests: keys from a list, virtual time, a fixed clock, and a
// count of beeps. The screen it serves is read back with Screen::at and text.
#pragma once

#include <deque>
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
  std::size_t keysLeft() const { return keys_.size(); }

  void present(const Screen&) override { ++presents; }
  int readKey() override;
  void beep() override { ++beeps; }
  void sleep(double seconds) override {
    elapsed += seconds;
    pauses.push_back(seconds);
  }
  DateTime now() override { return clock; }

  DateTime clock{1999, 12, 31, 22, 30, 0};
  int beeps = 0;
  int presents = 0;
  double elapsed = 0;
  std::vector<double> pauses;

 private:
  std::deque<int> keys_;
};

}  // namespace orba
