// Key codes and the decoder that turns terminal input bytes into keys.
#pragma once

#include <cstdint>
#include <optional>

namespace orba {

// Keys are the code-page character codes 0..255; Enter is 13, Backspace 8,
// Escape 27. Anything a terminal sends as a sequence (arrows, function and
// navigation keys, non-ASCII characters) is one kKeyUnknown.
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeyUnknown = 0x100;

// Upper-cases a letter key, leaves every other key as it is.
int upperKey(int key);

// Feeds terminal bytes one at a time. A key is returned as soon as it is
// complete; a lone ESC is returned by flush() when no further byte follows.
class KeyDecoder {
 public:
  std::optional<int> feed(std::uint8_t byte);
  std::optional<int> flush();
  bool pending() const { return state_ != State::Ground; }

 private:
  enum class State { Ground, Escape, Csi, Ss3, Utf8 };
  State state_ = State::Ground;
  int utf8Left_ = 0;
};

}  // namespace orba
