#pragma once
// Where a world is first seen from.
#include "molecule/molecule.h"
#include "scene/point.h"

namespace molworld {

// A camera looking down the negative z axis with a vertical field of view
// of 45 degrees (VRML's default Viewpoint).
struct Camera {
  Point position;
  static constexpr double kFieldOfView = 0.785398;
};

// x and y in the middle of the bounding box, z at 2.5 times its largest z.
// Never looks at the atoms themselves, only the box.
Camera viewpointCamera(const Molecule& molecule);

}  // namespace molworld
