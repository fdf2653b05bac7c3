#include "molecule/viewpoint.h"

#include <algorithm>
#include <cmath>

namespace molworld {
namespace {

// Room around the atom centres for what is drawn about them: spheres and
// surfaces reach up to about 2 A beyond a centre.
constexpr double kAtomRoom = 2.0;
// The box fills at most this part of the half field, so that nothing of it
// touches the window's edge.
constexpr double kFill = 0.9;

}  // namespace

// The corners of the front face are the hardest points to hold in view:
// every other point of the box lies no farther from the axis and deeper.
ViewPosition viewpointPosition(const BoundingBox& box) {
  double halfWidth = std::max(double(box.maxX) - double(box.minX), double(box.maxY) - double(box.minY)) * 0.5;
  double tangent = kFill * std::tan(kFieldOfView * 0.5);
  return {(box.minX + box.maxX) * 0.5, (box.minY + box.maxY) * 0.5,
          double(box.maxZ) + kAtomRoom + (halfWidth + kAtomRoom) / tangent};
}

}  // namespace molworld
