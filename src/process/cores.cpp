/*
 * Counts the CPUs in the affinity mask, or the hardware's when that call fails; neither path
 * returns 0.
 */
#include "process/cores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace molworld {

unsigned usableCores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace molworld
