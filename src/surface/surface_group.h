#pragma once
// The six element groups of a surface world, in the one order that numbers
// the spheres, sorts the triangles and lays out the Shapes: C, N, H, O, S, P.
#include <array>
#include <cstdint>

#include "driver/converter.h"

namespace molworld {

enum class SurfaceGroupState { Unopened, Open, Closed };

struct SurfaceGroup {
  char letter;
  double surfaceRadius;     // sphere radius handed to surf
  Rgb color;                // diffuse colour when there is no texture
  const char* texture;      // image path, or none
  std::int32_t firstIndex;  // sphere indices [firstIndex, endIndex)
  std::int32_t endIndex;
  SurfaceGroupState state;
};

constexpr std::size_t kSurfaceGroupCount = 6;
using SurfaceGroupTable = std::array<SurfaceGroup, kSurfaceGroupCount>;

// A fresh table with the converter's colours and textures, every range
// empty at 0 and every group Unopened.
SurfaceGroupTable surfaceGroups(const Converter& converter);

}  // namespace molworld
