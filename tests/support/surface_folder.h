#pragma once
// A fresh folder that a test works in, holding the surface program of this
// build (when there is one), so that SURFACE conversions find ./surf and
// leave their scratch files there.
#include <filesystem>

#include "support/test_support.h"

namespace molworld::testing {

// Enters the folder; goes back on leaving.
class SurfaceFolder {
 public:
  SurfaceFolder();
  ~SurfaceFolder();
  SurfaceFolder(const SurfaceFolder&) = delete;
  SurfaceFolder& operator=(const SurfaceFolder&) = delete;
  static bool hasSurf() { return !std::string(SURF_BIN).empty(); }
  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  TempDir dir_;
  std::filesystem::path previous_;
};

}  // namespace molworld::testing
