#pragma once
// A scene's rotations as unit quaternions, and points turned by them.
#include "scene/point.h"

namespace molworld {

struct Quaternion {
  double x, y, z, w;
};

// The unit quaternion of a turn by angle about the axis (of any nonzero
// length); the identity for a zero axis.
Quaternion quaternionOf(const AxisAngle& rotation);

// p turned by q.
Point rotated(const Quaternion& q, const Point& p);

}  // namespace molworld
