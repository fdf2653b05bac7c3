#include "output/world_levels.h"

namespace molworld {

// Worst size against zlib level 9 over the shared collection, per level
// chosen (one buffer / blocks): SPACEFILL 0.999 (an mmCIF file read as PDB
// text, whose nodes are all alike; 0.974 for PDB files) / 0.968,
// BALLANDSTICK 0.999 / 0.966, WIREFRAME 0.967 / 0.934, SURFACE 0.989 /
// 0.896. One level less fails on some world in every row.
WorldLevels worldLevels(int displayMode) {
  switch (displayMode) {
    case 1: return {9, 8};  // SPACEFILL
    case 2: return {9, 8};  // BALLANDSTICK
    case 3: return {8, 5};  // WIREFRAME
    case 4: return {6, 5};  // SURFACE
    default: return {9, 8};
  }
}

}  // namespace molworld
