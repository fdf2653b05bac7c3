#include "surface/surface_program.h"

#include <sys/wait.h>

#include <csignal>
#include <cstdio>

namespace molworld {

SurfaceProgramEnd surfaceProgramEnd(int waitStatus) {
  if (WIFSIGNALED(waitStatus)) return SurfaceProgramEnd::Killed;
  // The shell between us and surf reports a signal that killed surf as its
  // own exit code 128 + n.
  if (WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) > 128 && WEXITSTATUS(waitStatus) - 128 < NSIG)
    return SurfaceProgramEnd::Killed;
  return SurfaceProgramEnd::Exited;
}

SurfaceProgramEnd runSurfaceProgram() {
  std::FILE* pipe = ::popen(kSurfaceCommand, "r");
  if (pipe == nullptr) return SurfaceProgramEnd::NotStarted;
  char discard[256];
  while (std::fgets(discard, sizeof discard, pipe) != nullptr) {
  }
  int status = ::pclose(pipe);
  if (status == -1) return SurfaceProgramEnd::Exited;  // its end is unknown; the triangle file tells
  return surfaceProgramEnd(status);
}

}  // namespace molworld
