#include "scene/surface_groups.h"

namespace molworld {

// Hydrogen comes before oxygen: the order is the triangle file's contract.
SurfaceGroupTable surfaceGroups(const Style& style) {
  SurfaceGroupTable table;
  for (ClassicElement e : kSurfaceOrder)
    table.push_back({kClassicElements[e].name, style.elementAppearance(e), 0, 0, SurfaceGroupState::Unopened});
  return table;
}

}  // namespace molworld
