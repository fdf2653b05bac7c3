#include "output/world_levels.h"

namespace molworld {

// Worst size against zlib level 9 over the shared collection at the levels
// chosen (one buffer / blocks), measured by bench/deflate_levels.cpp:
// SPACEFILL 0.972 / 0.968, BALLANDSTICK 0.986 / 0.966, WIREFRAME 0.988 /
// 0.934, SURFACE 0.989 / 0.896, CARTOON 0.977 / 0.970. Each is the fastest
// level that stays 1% below zlib; one level faster is larger than zlib on
// some world, or within 0.6% of it (BALLANDSTICK blocks at 7: 0.998, CARTOON
// in one buffer at 6: 0.994).
WorldLevels worldLevels(int displayMode) {
  constexpr WorldLevels kByMode[] = {
      {8, 8},  // SPACEFILL
      {7, 8},  // BALLANDSTICK
      {7, 5},  // WIREFRAME
      {6, 5},  // SURFACE
      {7, 5},  // CARTOON
  };
  return displayMode >= 1 && displayMode <= 5 ? kByMode[displayMode - 1] : kByMode[0];
}

}  // namespace molworld
