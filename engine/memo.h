// Remembered results of the engine's costlier sub-formulas, each keyed on the
// exact bits of every input it was formed from: a hit hands back the very
// values the formula would give again, so a step still reads the parameters
// and working values as they stand and no cache ever needs clearing.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace orba {

// The bits of an input; 0 and -0 (and each NaN) stay apart.
inline std::uint64_t keyBits(float v) { return std::bit_cast<std::uint32_t>(v); }
inline std::uint64_t keyBits(double v) { return std::bit_cast<std::uint64_t>(v); }
inline std::uint64_t keyBits(std::int16_t v) { return std::uint16_t(v); }
inline std::uint64_t keyBits(int v) { return std::uint32_t(v); }
inline std::uint64_t keyBits(bool v) { return v; }

template <std::size_t N>
using MemoKey = std::array<std::uint64_t, N>;

template <class... T>
MemoKey<sizeof...(T)> memoKey(T... inputs) {
  return {keyBits(inputs)...};
}

// One remembered result.
template <std::size_t N, class Value>
struct Memo {
  bool valid = false;
  MemoKey<N> key{};
  Value value{};

  // The keys are compared word by word: std::array's == goes through memcmp,
  // which would cost more than many of the formulas it saves.
  bool holds(const MemoKey<N>& k) const {
    if (!valid) return false;
    for (std::size_t i = 0; i < N; ++i)
      if (key[i] != k[i]) return false;
    return true;
  }

  template <class Compute>
  const Value& get(const MemoKey<N>& k, Compute compute) {
    if (!holds(k)) {
      value = compute();
      key = k;
      valid = true;
    }
    return value;
  }
};

// Results for many inputs, one slot per index the caller derives from them
// (the whole megahertz of the frequency, for the chart's 1 MHz steps). Two
// inputs on one index take turns; the key alone decides a hit.
template <std::size_t N, class Value, std::size_t Slots = 64>
struct MemoTable {
  std::array<Memo<N, Value>, Slots> slots{};

  template <class Compute>
  const Value& get(std::size_t index, const MemoKey<N>& k, Compute compute) {
    return slots[index % Slots].get(k, compute);
  }
};

// Table index of a frequency in MHz: its whole megahertz.
inline std::size_t frequencySlot(double FT) { return FT >= 0 && FT < 1e6 ? std::size_t(FT) : 0; }

}  // namespace orba
