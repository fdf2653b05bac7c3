#pragma once
// How hard each world is compressed. The promise: no world comes out larger
// than zlib's level 9 would make it in one stream. libdeflate keeps it at
// far less cost, at a level that depends on the text: sphere and cylinder
// worlds repeat short node texts and need a thorough search, surface
// meshes (and the cartoon's) are long runs of numbers that its fast levels
// already pack better than zlib does. The levels are the fastest that keep the promise on
// every file of the shared PDB collection in every display mode (the table
// and its margins: bench/deflate_levels).
#include <cstddef>

namespace molworld {

// Worlds shorter than this (a frame alone, a handful of atoms) go through
// zlib's level 9 itself: libdeflate's levels up to 9 make some of them a
// byte longer, and zlib takes microseconds here.
constexpr std::size_t kTinyWorld = 4 * 1024;

// libdeflate levels, 1 to 12.
struct WorldLevels {
  int oneBuffer;  // a world compressed whole, below the block size
  int blocks;     // each block of a larger world
};

// The levels for a DisplayMode value; any value but 1 to 5 (a frame alone,
// or a mode not known to the caller) gets the most careful ones.
WorldLevels worldLevels(int displayMode);

}  // namespace molworld
