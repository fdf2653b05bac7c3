#include "mesh/rotation.h"

#include <cmath>

namespace molworld {

Quaternion quaternionOf(const AxisAngle& r) {
  double length = std::sqrt(double(r.x) * r.x + double(r.y) * r.y + double(r.z) * r.z);
  if (length == 0) return {0, 0, 0, 1};
  double s = std::sin(0.5 * r.angle) / length;
  return {r.x * s, r.y * s, r.z * s, std::cos(0.5 * r.angle)};
}

// v + 2 w (u x v) + 2 u x (u x v), u the quaternion's vector part.
Point rotated(const Quaternion& q, const Point& p) {
  double tx = 2 * (q.y * p.z - q.z * p.y);
  double ty = 2 * (q.z * p.x - q.x * p.z);
  double tz = 2 * (q.x * p.y - q.y * p.x);
  return {p.x + q.w * tx + (q.y * tz - q.z * ty), p.y + q.w * ty + (q.z * tx - q.x * tz),
          p.z + q.w * tz + (q.x * ty - q.y * tx)};
}

}  // namespace molworld
