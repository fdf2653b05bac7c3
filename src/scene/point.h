#pragma once
// A place in the molecule's own frame, in angstroms. Doubles: an atom's
// float coordinates widened, or a midpoint summed in double.
namespace molworld {

struct Point {
  double x, y, z;
};

// A rotation about an axis that need not be of unit length.
struct AxisAngle {
  float x, y, z;
  float angle;  // radians
};

}  // namespace molworld
