#pragma once
// Where a world is first seen from.
#include "molecule/molecule.h"
#include "molecule/viewpoint.h"
#include "scene/point.h"

namespace molworld {

// A camera looking down the negative z axis with a vertical field of view
// of kFieldOfView (VRML's default Viewpoint).
struct Camera {
  Point position;
};

// The camera of the one Viewpoint rule (molecule/viewpoint.h), which sees
// the whole bounding box. Never looks at the atoms themselves, only the box.
Camera viewpointCamera(const Molecule& molecule);

}  // namespace molworld
