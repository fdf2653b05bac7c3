#include "scene/camera.h"

namespace molworld {

// The sums are of floats, as the box is; the halving widens them to double.
Camera viewpointCamera(const Molecule& m) {
  return {{(m.minX + m.maxX) * 0.5, (m.minY + m.maxY) * 0.5, m.maxZ * 2.5}};
}

}  // namespace molworld
