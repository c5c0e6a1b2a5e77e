// A pool for work over many independent points: each worker builds its own
// state (an Engine and its own copy of the parameters), takes blocks of point
// indices from a shared counter and writes each result into the point's own
// slot, so the outcome does not depend on the number of threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace orba {

// The cores this process may use (at least 1).
int availableThreads();

// Called on the calling thread about every interval while the work runs, and
// once at the end, with the number of points done.
struct PoolProgress {
  std::function<void(std::size_t done)> report;
  std::chrono::milliseconds interval{200};
};

// Runs makeWorker(workerIndex) once on each of `threads` threads (0: every
// core), then the worker it returns on each index 0..count-1 it is given.
// Indices are handed out in blocks through an atomic counter: no lock in the
// inner loop. The first exception a worker throws stops the others and is
// thrown again here.
template <class MakeWorker>
void parallelFor(std::size_t count, int threads, MakeWorker makeWorker, const PoolProgress* progress = nullptr) {
  if (threads <= 0) threads = availableThreads();
  // Small blocks keep every thread busy to the end; large enough that the
  // counter is touched rarely.
  const std::size_t block = std::clamp<std::size_t>(count / (std::size_t(threads) * 16), 1, 64);
  threads = int(std::min<std::size_t>(std::size_t(threads), std::max<std::size_t>(count / block, 1)));

  std::atomic<std::size_t> next{0}, done{0};
  std::atomic<bool> failed{false};
  std::exception_ptr error;
  std::mutex m;
  std::condition_variable finished;
  int running = threads;

  auto work = [&](int index) {
    try {
      auto worker = makeWorker(index);
      for (;;) {
        const std::size_t first = next.fetch_add(block, std::memory_order_relaxed);
        if (first >= count || failed.load(std::memory_order_relaxed)) break;
        const std::size_t last = std::min(count, first + block);
        for (std::size_t i = first; i < last; ++i) worker(i);
        done.fetch_add(last - first, std::memory_order_relaxed);
      }
    } catch (...) {
      std::lock_guard lock(m);
      if (!failed.exchange(true)) error = std::current_exception();
    }
    std::lock_guard lock(m);
    if (--running == 0) finished.notify_all();
  };

  std::vector<std::thread> pool;
  pool.reserve(std::size_t(threads));
  int started = 0;
  try {
    for (; started < threads; ++started) pool.emplace_back(work, started);
  } catch (const std::system_error&) {
    // The system gave fewer threads than asked (a limit on threads or on
    // memory): those running share the work, or this thread does it alone.
    std::lock_guard lock(m);
    running = started > 0 ? running - (threads - started) : 1;
  }
  if (started == 0) work(0);
  {
    std::unique_lock lock(m);
    if (progress && progress->report) {
      while (!finished.wait_for(lock, progress->interval, [&] { return running == 0; })) {
        lock.unlock();
        progress->report(done.load(std::memory_order_relaxed));
        lock.lock();
      }
    } else {
      finished.wait(lock, [&] { return running == 0; });
    }
  }
  for (auto& t : pool) t.join();
  if (error) std::rethrow_exception(error);
  if (progress && progress->report) progress->report(done.load());
}

}  // namespace orba
