#include "process/stop_signals.h"

#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

namespace molworld {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kStopSignalCount = sizeof kStopSignals / sizeof kStopSignals[0];
// How long a stopped surface program may take to clean up after SIGTERM
// (surf removes its unfinished triangle file) before SIGKILL: 100 x 10 ms.
constexpr int kGraceSteps = 100;
constexpr long kGraceStepNs = 10 * 1000 * 1000;

// What the handler undoes. Written only while the stop signals are held in
// this thread (or before the handlers exist); read by the handler, which
// may run in another thread: the flags are lock-free atomics.
struct StopState {
  char removePath[PATH_MAX];
  std::atomic<int> removeSet;
  std::atomic<pid_t> group;
  bool installed[kStopSignalCount];
  bool fileSizeIgnored;
};
StopState stopState;
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free);

void stopGroup(pid_t group) {
  // The leader is also signalled on its own: should it have had no group
  // of its own, the stop must still reach it rather than wait for it.
  ::kill(-group, SIGTERM);
  ::kill(group, SIGTERM);
  bool ended = false;
  for (int step = 0; step < kGraceSteps && !ended; ++step) {
    pid_t done = ::waitpid(group, nullptr, WNOHANG);
    ended = done == group || (done < 0 && errno != EINTR);
    if (!ended) {
      const struct timespec pause = {0, kGraceStepNs};
      ::nanosleep(&pause, nullptr);
    }
  }
  // What is left of the group, or what would not stop. The leader is not
  // collected yet (or is this moment), so its number is still its own.
  ::kill(-group, SIGKILL);
  if (!ended) ::kill(group, SIGKILL);
  while (!ended) {
    pid_t done = ::waitpid(group, nullptr, 0);
    ended = done == group || (done < 0 && errno != EINTR);
  }
}

// Every call here is async-signal-safe.
extern "C" void stopRun(int signal) {
  pid_t group = stopState.group;
  if (group > 0) stopGroup(group);
  if (stopState.removeSet) ::unlink(stopState.removePath);
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  ::sigemptyset(&plain.sa_mask);
  ::sigaction(signal, &plain, nullptr);
  sigset_t only;
  ::sigemptyset(&only);
  ::sigaddset(&only, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
}

sigset_t stopSignalSet() {
  sigset_t set;
  ::sigemptyset(&set);
  for (int signal : kStopSignals) ::sigaddset(&set, signal);
  return set;
}

void setDisposition(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = stopSignalSet();  // one stop at a time
  ::sigaction(signal, &action, nullptr);
}

bool isDefault(int signal) {
  struct sigaction old {};
  return ::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_DFL;
}

}  // namespace

void installStopHandlers() {
  for (int n = 0; n < kStopSignalCount; ++n) {
    if (stopState.installed[n] || !isDefault(kStopSignals[n])) continue;
    stopState.installed[n] = true;
    setDisposition(kStopSignals[n], stopRun);
  }
  if (!stopState.fileSizeIgnored && isDefault(SIGXFSZ)) {
    stopState.fileSizeIgnored = true;
    setDisposition(SIGXFSZ, SIG_IGN);
  }
}

void restoreStartDispositions() {
  for (int n = 0; n < kStopSignalCount; ++n)
    if (stopState.installed[n]) setDisposition(kStopSignals[n], SIG_DFL);
  if (stopState.fileSizeIgnored) setDisposition(SIGXFSZ, SIG_DFL);
}

StopSignalsHeld::StopSignalsHeld() {
  sigset_t set = stopSignalSet();
  ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

StopSignalsHeld::~StopSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

void removeOnStop(const char* path) {
  stopState.removeSet = 0;
  if (path == nullptr || std::strlen(path) >= sizeof stopState.removePath) return;
  std::strcpy(stopState.removePath, path);
  stopState.removeSet = 1;  // after the whole name (sequentially consistent)
}

void stopGroupOnStop(pid_t group) { stopState.group = group; }

}  // namespace molworld
