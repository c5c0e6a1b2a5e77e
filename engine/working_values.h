// The one table of the engine's working values: the name each is listed under,
// where it is read from, its unit, and where it is shown. The diagnostic
// listing, the JSON of the single calculation and the tests' digests and
// value lists are all built from it, so a value added here is listed, written
// and guarded everywhere at once.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/engine.h"

namespace orba {

// Places of the diagnostic listing, seven to a line; the screen and the
// printer lists differ in the last two lines.
inline constexpr int kListingPlaces = 70;

struct WorkingValue {
  enum class Source : std::uint8_t {
    Work,     // a member of Work, whole (an array member with all its elements)
    Element,  // one element of an array member of Work, listed under its own name
    Params,   // a prediction parameter listed with the working values
    Formed,   // formed by the engine from the parameters whenever it is shown
  };
  enum class Kind : std::uint8_t { Real, Whole };  // single-precision or 16-bit

  std::string_view name;  // as the listing and the JSON spell it ("%" marks a 16-bit value)
  std::string_view unit;  // empty for a pure number or code
  Source source;
  Kind kind;
  int count;                           // elements of an array member, index 0 included; else 1
  double (*read)(const Engine&, int);  // element k (0 for a single value), exactly as held
  int screen;                          // place 0..69 in the screen listing, -1 when not listed there
  int printer;                         // place 0..69 in the printer listing, -1 when not listed there
  bool json;                           // written by orba36 calc --json

  double value(const Engine& e, int k = 0) const { return read(e, k); }
};

// Every working value, in the order of the JSON output; the members of Work
// that are neither listed nor written stand last.
std::span<const WorkingValue> workingValues();

}  // namespace orba
