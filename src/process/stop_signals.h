#pragma once
// The signals that stop a run: SIGINT, SIGTERM and SIGHUP. Before the run
// ends by one, the surface program it started (its whole process group) is
// stopped and the world's temporary file removed; then the run ends by that
// same signal, as it would have without a handler, so that its caller sees
// the usual status.
#include <signal.h>
#include <sys/types.h>

namespace molworld {

// Installs the handlers. A stop signal ignored when the run began (nohup)
// stays ignored. SIGXFSZ is ignored as well, so that a file-size limit
// makes a write fail, as a full disk does, instead of ending the run with
// its temporary file left behind.
void installStopHandlers();

// Puts back, in a child about to exec, the dispositions the run began with.
// Safe between fork and exec.
void restoreStartDispositions();

// While alive, the stop signals wait in this thread; one that arrived
// meanwhile is handled when it ends. Hold it over each change of what a
// stop must undo, so that a signal finds it either before or after.
class StopSignalsHeld {
 public:
  StopSignalsHeld();
  ~StopSignalsHeld();
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;
  // The mask from before: the one a child should start with.
  const sigset_t& previousMask() const { return previous_; }

 private:
  sigset_t previous_;
};

// The file a stop removes (the text is copied); nullptr for none.
void removeOnStop(const char* path);
// The process group a stop ends; 0 for none.
void stopGroupOnStop(pid_t group);

}  // namespace molworld
