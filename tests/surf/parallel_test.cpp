// Work spread over threads: a failing item (memory running out, say) must
// reach the caller as an exception, not end the program from a worker.
#include "parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <vector>

namespace surf {
namespace {

TEST(ParallelFor, AFailingItemIsThrownToTheCallerAfterEveryWorkerStops) {
  for (int threads : {1, 4}) {
    for (std::size_t failing : {std::size_t{0}, std::size_t{500}}) {
      SCOPED_TRACE(testing::Message() << threads << " threads, item " << failing << " fails");
      std::atomic<int> running{0}, done{0};
      EXPECT_THROW(parallelFor(1000, threads,
                               [&](std::size_t i, int) {
                                 ++running;
                                 if (i == failing) {
                                   --running;
                                   throw std::bad_alloc();
                                 }
                                 ++done;
                                 --running;
                               }),
                   std::bad_alloc);
      EXPECT_EQ(running.load(), 0);  // nothing still at work once the call is back
      EXPECT_LT(done.load(), 1000);
    }
  }
}

TEST(ParallelFor, EveryItemRunsOnce) {
  std::vector<std::atomic<int>> seen(5000);
  parallelFor(seen.size(), 6, [&](std::size_t i, int) { ++seen[i]; });
  for (std::size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i].load(), 1) << "item " << i;
}

}  // namespace
}  // namespace surf
