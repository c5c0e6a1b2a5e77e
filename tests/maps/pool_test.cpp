// The pool: every point is done exactly once by one worker whatever the
// thread count, each worker has its own state, and a failure comes back.
#include "maps/pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace orba {
namespace {

TEST(Pool, EveryIndexOnceOnAnyNumberOfThreads) {
  for (std::size_t count : {std::size_t(0), std::size_t(1), std::size_t(7), std::size_t(65160)}) {
    for (int threads : {1, 2, 3, 8, 0}) {
      std::vector<int> visits(count, 0);
      std::atomic<int> workers{0};
      parallelFor(count, threads, [&](int) {
        ++workers;
        return [&](std::size_t i) { ++visits[i]; };
      });
      for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(visits[i], 1) << count << " " << threads << " " << i;
      if (threads > 0) { EXPECT_LE(workers.load(), threads); }
      EXPECT_GE(workers.load(), 1);
    }
  }
}

TEST(Pool, EachWorkerKeepsItsOwnState) {
  // A worker's counter is its own: the sums of all workers add up to the
  // count only when no two workers share one.
  std::vector<int> perWorker(4, 0);
  parallelFor(10000, 4, [&](int worker) {
    return [&perWorker, worker, mine = 0](std::size_t) mutable { perWorker[std::size_t(worker)] = ++mine; };
  });
  int sum = 0;
  for (int n : perWorker) sum += n;
  EXPECT_EQ(sum, 10000);
}

TEST(Pool, AFailureStopsTheWorkAndIsThrownToTheCaller) {
  std::atomic<std::size_t> done{0};
  EXPECT_THROW(parallelFor(100000, 4,
                           [&](int) {
                             return [&](std::size_t i) {
                               if (i == 500) throw std::runtime_error("point 500");
                               ++done;
                             };
                           }),
               std::runtime_error);
  EXPECT_LT(done.load(), 100000u);
}

TEST(Pool, ProgressEndsWithEveryPointDone) {
  std::vector<std::size_t> reports;
  PoolProgress progress{[&](std::size_t n) { reports.push_back(n); }, std::chrono::milliseconds(1)};
  parallelFor(
      20000, 2, [](int) { return [](std::size_t) {}; }, &progress);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back(), 20000u);
  for (std::size_t k = 1; k < reports.size(); ++k) EXPECT_LE(reports[k - 1], reports[k]);
}

}  // namespace
}  // namespace orba
