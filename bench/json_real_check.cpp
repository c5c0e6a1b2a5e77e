// Every one of the 2^32 floats written by the JSON writer's direct way
// (realChars) and by the serializer from the double the float's shortest
// text reads as: the same bytes, or the floats where they part. Too long for
// the test suite (a few minutes on four cores); run it after a change to
// either way or to the library: build/orba_json_real_check [threads].
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "cli/json_text.h"

int main(int argc, char** argv) {
  const unsigned threads = argc > 1 ? unsigned(std::atoi(argv[1])) : std::max(1u, std::thread::hardware_concurrency());
  constexpr std::uint64_t kAll = std::uint64_t(1) << 32, kBlock = std::uint64_t(1) << 20;
  std::atomic<std::uint64_t> next{0}, finite{0}, differ{0};
  std::mutex m;
  auto work = [&] {
    std::uint64_t mine = 0, bad = 0;
    for (;;) {
      const std::uint64_t first = next.fetch_add(kBlock);
      if (first >= kAll) break;
      for (std::uint64_t b = first; b < first + kBlock; ++b) {
        const float v = std::bit_cast<float>(std::uint32_t(b));
        if (!std::isfinite(v)) continue;
        ++mine;
        char direct[32], serializer[64];
        char* const a = orba::cli::realChars(direct, v);
        char* const z = nlohmann::detail::to_chars(serializer, serializer + sizeof serializer, orba::cli::realValue(v));
        if (a - direct != z - serializer || std::memcmp(direct, serializer, std::size_t(a - direct)) != 0) {
          if (++bad <= 10) {
            std::lock_guard lock(m);
            std::printf("0x%08x: %.*s against %.*s\n", unsigned(b), int(a - direct), direct, int(z - serializer),
                        serializer);
          }
        }
      }
    }
    finite += mine;
    differ += bad;
  };
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
  for (std::thread& t : pool) t.join();
  std::printf("%llu finite floats, %llu written differently\n", static_cast<unsigned long long>(finite.load()),
              static_cast<unsigned long long>(differ.load()));
  return differ == 0 ? 0 : 1;
}
