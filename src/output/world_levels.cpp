#include "output/world_levels.h"

namespace molworld {

// Worst size against zlib level 9 over the shared collection at the levels
// chosen (one buffer / blocks): SPACEFILL 0.999 (an mmCIF file read as PDB
// text, whose nodes are all alike; PDB files 0.974) / 0.968, BALLANDSTICK
// 0.999 (the same; 0.956) / 0.966, WIREFRAME 0.988 / 0.934, SURFACE 0.989 /
// 0.896. Each is the fastest level that stays 1% below zlib, or, where only
// the near-optimal levels 10 to 12 (slower than zlib itself) would, the
// fastest that is no larger.
WorldLevels worldLevels(int displayMode) {
  constexpr WorldLevels kByMode[] = {
      {9, 8},  // SPACEFILL
      {9, 8},  // BALLANDSTICK
      {7, 5},  // WIREFRAME
      {6, 5},  // SURFACE
  };
  return displayMode >= 1 && displayMode <= 4 ? kByMode[displayMode - 1] : kByMode[0];
}

}  // namespace molworld
