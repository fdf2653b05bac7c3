/*
 * Spreads one job over pthreads with small stacks. Part 0 runs in the caller once the other
 * threads are started, and the join loop then runs there each part whose thread could not start.
 */
#include "process/parallel.h"

#include <vector>

namespace molworld {
namespace {

constexpr std::size_t kWorkerStack = 256 * 1024;

struct Part {
  const std::function<void(std::size_t)>* work;
  std::size_t index;
};

void* runPart(void* argument) {
  const Part& part = *static_cast<const Part*>(argument);
  (*part.work)(part.index);
  return nullptr;
}

}  // namespace

bool startThread(pthread_t& thread, void* (*body)(void*), void* argument) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  bool started = pthread_attr_setstacksize(&attributes, kWorkerStack) == 0 &&
                 pthread_create(&thread, &attributes, body, argument) == 0;
  pthread_attr_destroy(&attributes);
  return started;
}

void runParts(std::size_t parts, const std::function<void(std::size_t)>& work) {
  // Sized once and never grown: each thread holds a pointer into list, and work is shared by
  // address, so both must stay put until the joins are done.
  std::vector<Part> list(parts);
  std::vector<pthread_t> threads(parts);
  std::vector<bool> started(parts, false);
  for (std::size_t p = 1; p < parts; ++p) {
    list[p] = {&work, p};
    started[p] = startThread(threads[p], runPart, &list[p]);
  }
  if (parts > 0) work(0);
  for (std::size_t p = 1; p < parts; ++p) {
    if (started[p])
      pthread_join(threads[p], nullptr);
    else
      work(p);
  }
}

}  // namespace molworld
