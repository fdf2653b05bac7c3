/*
 * Moves the whole process into a temporary folder, with a link to the surface program, and back
 * again.
 */
#include "support/surface_folder.h"

namespace molworld::testing {

namespace fs = std::filesystem;

SurfaceFolder::SurfaceFolder() : previous_(fs::current_path()) {
  if (hasSurf()) fs::create_symlink(SURF_BIN, dir_ / "surf");
  fs::current_path(dir_.path());
}

// Runs before dir_ is destroyed, so the folder is no longer the current one by then.
SurfaceFolder::~SurfaceFolder() { fs::current_path(previous_); }

}  // namespace molworld::testing
