#pragma once
// Work on several cores, in threads that start with little stack (their
// large buffers are on the heap) so that a tight address space (ulimit -v)
// is not spent on stack reservations.
#include <pthread.h>

#include <cstddef>
#include <functional>

namespace molworld {

// Starts a thread running body(argument); false when it cannot be started.
bool startThread(pthread_t& thread, void* (*body)(void*), void* argument);

// Runs work(0) ... work(parts - 1), each part on a thread of its own but
// the first, which the calling thread runs; a part whose thread cannot be
// started runs in the calling thread too. Returns when all have ended.
void runParts(std::size_t parts, const std::function<void(std::size_t)>& work);

}  // namespace molworld
