// One reader for every typed field of both programs: which keys a field
// takes, what a refused key does, how the typed text is shown and when the
// entry ends. The screens describe their fields; the key loop is written once.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "screen/screen.h"

namespace orba {

// What a key that the field does not take does.
enum class Refusal {
  Restart,          // the field starts again; the caller draws it anew
  RestartWithBell,  // the same, with the bell
  Bell,             // the bell sounds and what was typed is kept
  Ignore,           // the key is dropped
};

struct FieldKeys {
  // The entry ends by itself once this many keys are taken; 0: only Enter
  // (or endsAfter) ends it.
  std::size_t maxKeys = 0;
  bool upperCase = false;          // letters are upper-cased before they are judged
  bool backspaceErases = false;    // Backspace takes the last character away; else it is judged as any key
  bool emptyEnterRefused = false;  // Enter on an empty field sounds the bell and the reading goes on
  // Whether the key is taken, given the text typed before it. Kept is any
  // key from 32 to 126 when none is given.
  std::function<bool(const std::string& typed, int key)> takes;
  Refusal refused = Refusal::Restart;
  // What a key outside ASCII (kKeyUnknown) does; by default the same as any refused key.
  std::optional<Refusal> unknown;
  // Whether the entry ends after the key just taken (typed holds it already).
  std::function<bool(const std::string& typed, int key)> endsAfter;
  // Shows the text after a key is taken; by default the key is printed at the cursor.
  std::function<void(const std::string& typed, int key)> echo;
  // Called with the first key read, before it is judged (Enter included).
  std::function<void(int key)> firstKey;
  // The field before this one ended by itself (its last key or its decimal
  // ended it): an Enter as the very first key here is the user confirming
  // that field, and is dropped rather than taken as an empty entry.
  bool afterAutomaticEnd = false;
};

// Reads one entry of the field from the cursor on, with the cursor shown
// while the field waits for keys. Returns the typed text, or nothing when a
// refused key restarts the field. endedByItself, when given, tells whether
// the entry ended without an Enter (maxKeys or endsAfter).
std::optional<std::string> readField(Screen& s, const FieldKeys& f, bool* endedByItself = nullptr);

// A line of text (the line input): printable keys while the line is shorter
// than maxLength and the row has room, Backspace edits, a key outside ASCII
// sounds the bell and keeps the line; only Enter ends it.
FieldKeys lineKeys(const Screen& s, std::size_t maxLength);

// The key judges the numeric fields share: a digit; "-" as the first key; a
// single "." (after a digit, for afterDigit).
bool isDigitKey(int key);
bool isLeadingMinus(const std::string& typed, int key);
bool isOnePoint(const std::string& typed, int key, bool afterDigit = false);
// The entry of a one-decimal field ends at the first digit after the point.
bool endsAtFirstDecimal(const std::string& typed, int key);

}  // namespace orba
