#include "scene/surface_groups.h"

namespace molworld {

// Hydrogen comes before oxygen: the order is the triangle file's contract.
constexpr ClassicElement kSurfaceOrder[kSurfaceGroupCount] = {Carbon, Nitrogen, Hydrogen, Oxygen, Sulfur, Phosphorus};

SurfaceGroupTable surfaceGroups(const Style& style) {
  SurfaceGroupTable table;
  for (std::size_t g = 0; g < kSurfaceGroupCount; ++g) {
    int e = kSurfaceOrder[g];
    table[g] = {kClassicElements[e].letter, e, style.elementAppearance(e), 0, 0, SurfaceGroupState::Unopened};
  }
  return table;
}

}  // namespace molworld
