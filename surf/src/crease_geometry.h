#pragma once
#include <cstdint>

#include "probe_features.h"
#include "vec3.h"

namespace surf {

// Coordinate `axis` (0, 1, 2) of v.
inline double coord(Vec3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Lexicographic order of positions: fixes the order in which two points
// enter a computation, so that the same two points give the same bits
// whichever comes first.
inline bool lexLess(Vec3 a, Vec3 b) {
  return a.x < b.x || (a.x == b.x && (a.y < b.y || (a.y == b.y && a.z < b.z)));
}

// The circle where the spheres of two balls meet: a crease of their union.
struct CreaseCircle {
  Vec3 centre, axis;  // axis: unit, from the lower ball towards the higher
  Vec3 e1, e2;        // unit directions in its plane
  double radius = 0;
  Vec3 at(double angle) const;
  double angleOf(Vec3 p) const;  // of p's projection, in (-pi, pi]
};

// The circle of balls lo < hi; false when their spheres do not cross.
bool creaseCircle(const Balls& balls, std::uint32_t lo, std::uint32_t hi, CreaseCircle& out);

// The points where the spheres of balls a < b meet in the plane x[axis] = w:
// two, returned in `out` in an order fixed by a, b, axis and w, or none.
int circleInPlane(const Balls& balls, std::uint32_t a, std::uint32_t b, int axis, double w, Vec3 (&out)[2]);

// The point of circle c nearest the middle of p-q, when it lies between them
// (its projection on p-q strictly inside), within h of both and farther than
// `margin` from both.
bool nearestBetween(const CreaseCircle& c, Vec3 p, Vec3 q, double h, double margin, Vec3& out);

}  // namespace surf
