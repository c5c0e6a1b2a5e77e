// Terminal byte decoding: Enter and Backspace normalised, escape sequences
// swallowed whole so that their letters never reach a screen as keys.
#include "screen/keys.h"

namespace orba {

int upperKey(int key) { return (key >= 'a' && key <= 'z') ? key - 32 : key; }

std::optional<int> KeyDecoder::feed(std::uint8_t b) {
  switch (state_) {
    case State::Ground:
      if (b == 27) {
        state_ = State::Escape;
        return std::nullopt;
      }
      if (b == '\r' || b == '\n') return kKeyEnter;
      if (b == 8 || b == 127) return kKeyBackspace;
      if (b >= 0xC0 && b < 0xF8) {
        utf8Left_ = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
        state_ = State::Utf8;
        return std::nullopt;
      }
      if (b >= 0x80) return kKeyUnknown;
      return int(b);
    case State::Escape:
      if (b == '[') {
        state_ = State::Csi;
        return std::nullopt;
      }
      if (b == 'O') {
        state_ = State::Ss3;
        return std::nullopt;
      }
      state_ = State::Ground;
      if (b == 27) {
        state_ = State::Escape;
        return kKeyEscape;
      }
      return kKeyUnknown;  // Alt+key
    case State::Csi:
      // Parameter and intermediate bytes 0x20..0x3F; a final byte 0x40..0x7E ends it.
      if (b >= 0x40 && b <= 0x7E) {
        state_ = State::Ground;
        return kKeyUnknown;
      }
      if (b < 0x20) {
        state_ = State::Ground;
        return kKeyUnknown;
      }
      return std::nullopt;
    case State::Ss3: state_ = State::Ground; return kKeyUnknown;
    case State::Utf8:
      if ((b & 0xC0) != 0x80) {  // a broken sequence is one unknown key, this byte included
        state_ = State::Ground;
        return kKeyUnknown;
      }
      if (--utf8Left_ == 0) {
        state_ = State::Ground;
        return kKeyUnknown;
      }
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<int> KeyDecoder::flush() {
  State s = state_;
  state_ = State::Ground;
  if (s == State::Escape) return kKeyEscape;
  if (s == State::Ground) return std::nullopt;
  return kKeyUnknown;
}

}  // namespace orba
