#pragma once
// The groups of a surface: runs of sphere indices, one per colour, in the
// one order that numbers the spheres, sorts the triangles and lays out the
// pieces. Coloured by element in the classic look they are the six C, N,
// H, O, S, P.
#include <cstdint>
#include <string>
#include <vector>

#include "style/style.h"

namespace molworld {

enum class SurfaceGroupState { Unopened, Open, Closed };

struct SurfaceGroup {
  std::string name;  // the element's letter ("C"), or the name of the group's paint
  Appearance appearance;
  std::int32_t firstIndex;  // sphere indices [firstIndex, endIndex)
  std::int32_t endIndex;
  SurfaceGroupState state;
};

using SurfaceGroupTable = std::vector<SurfaceGroup>;

// The six groups of the classic element colouring: a fresh table with the
// style's colours and images, every range empty at 0 and every group
// Unopened.
SurfaceGroupTable surfaceGroups(const Style& style);

// The classic element of each of the six groups, in their order.
constexpr ClassicElement kSurfaceOrder[] = {Carbon, Nitrogen, Hydrogen, Oxygen, Sulfur, Phosphorus};

}  // namespace molworld
