#pragma once
// The six element groups of a surface, in the one order that numbers the
// spheres, sorts the triangles and lays out the pieces: C, N, H, O, S, P.
#include <array>
#include <cstdint>

#include "style/style.h"

namespace molworld {

enum class SurfaceGroupState { Unopened, Open, Closed };

struct SurfaceGroup {
  char letter;
  int element;  // its ClassicElement
  Appearance appearance;
  std::int32_t firstIndex;  // sphere indices [firstIndex, endIndex)
  std::int32_t endIndex;
  SurfaceGroupState state;
};

constexpr std::size_t kSurfaceGroupCount = 6;
using SurfaceGroupTable = std::array<SurfaceGroup, kSurfaceGroupCount>;

// A fresh table with the style's colours and images, every range empty at
// 0 and every group Unopened.
SurfaceGroupTable surfaceGroups(const Style& style);

}  // namespace molworld
