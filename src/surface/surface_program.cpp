#include "surface/surface_program.h"

#include <cstdio>

namespace molworld {

bool runSurfaceProgram() {
  std::FILE* pipe = ::popen(kSurfaceCommand, "r");
  if (pipe == nullptr) return false;
  char discard[256];
  while (std::fgets(discard, sizeof discard, pipe) != nullptr) {
  }
  ::pclose(pipe);
  return true;
}

}  // namespace molworld
