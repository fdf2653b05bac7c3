#include "surface/surface_group.h"

namespace molworld {

SurfaceGroupTable surfaceGroups(const Converter& c) {
  using enum SurfaceGroupState;
  // Hydrogen comes before oxygen: the order is the triangle file's contract.
  return {{
      {'C', 0.91, c.carbonColor, c.carbonTexture, 0, 0, Unopened},
      {'N', 0.75, c.nitrogenColor, c.nitrogenTexture, 0, 0, Unopened},
      {'H', 0.79, c.hydrogenColor, c.hydrogenTexture, 0, 0, Unopened},
      {'O', 0.65, c.oxygenColor, c.oxygenTexture, 0, 0, Unopened},
      {'S', 1.09, c.sulfurColor, c.sulfurTexture, 0, 0, Unopened},
      {'P', 1.23, c.phosphorusColor, c.phosphateTexture, 0, 0, Unopened},
  }};
}

}  // namespace molworld
