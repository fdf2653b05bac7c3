#pragma once
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace surf {

// Runs work(item, worker) for every item in [0, count) on `threads` workers,
// handing items out in increasing order; returns when all are done. When a
// call throws (out of memory, most likely), no further items are handed out,
// every worker is joined and the first exception is thrown here. With fewer
// threads than asked for (the system refused more) the work still gets done.
template <class Work>
void parallelFor(std::size_t count, int threads, Work&& work) {
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failureLock;
  auto loop = [&](int worker) {
    try {
      for (std::size_t i = next++; i < count; i = next++) work(i, worker);
    } catch (...) {
      next = count;
      std::lock_guard<std::mutex> hold(failureLock);
      if (!failure) failure = std::current_exception();
    }
  };
  std::vector<std::thread> pool;
  try {
    pool.reserve(static_cast<std::size_t>(threads > 1 ? threads - 1 : 0));
    for (int w = 1; w < threads; ++w) pool.emplace_back(loop, w);
  } catch (...) {
    // Run with the workers that did start.
  }
  loop(0);
  for (auto& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace surf
