#pragma once
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace surf {

// Runs work(item, worker) for every item in [0, count) on `threads` workers,
// handing items out in increasing order; returns when all are done.
template <class Work>
void parallelFor(std::size_t count, int threads, Work&& work) {
  std::atomic<std::size_t> next{0};
  auto loop = [&](int worker) {
    for (std::size_t i = next++; i < count; i = next++) work(i, worker);
  };
  std::vector<std::thread> pool;
  for (int w = 1; w < threads; ++w) pool.emplace_back(loop, w);
  loop(0);
  for (auto& t : pool) t.join();
}

}  // namespace surf
