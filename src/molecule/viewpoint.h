#pragma once
// Where a world's camera stands: the one rule for every format.
#include "molecule/bounding_box.h"

namespace molworld {

// VRML's default field of view (radians), which a browser gives to the
// smaller dimension of its window.
constexpr double kFieldOfView = 0.785398;

struct ViewPosition {
  double x, y, z;
};

// The position of a camera that looks down the negative z axis with
// kFieldOfView and sees the whole box, with a margin: x and y the middle of
// the box (the sum of the two bounds taken in single precision), z in front
// of the box, far enough that every point of it lies inside the field of
// view, and farther still by room for the atoms' spheres. Never fails;
// infinite or NaN bounds give a position that is not finite.
ViewPosition viewpointPosition(const BoundingBox& box);

}  // namespace molworld
