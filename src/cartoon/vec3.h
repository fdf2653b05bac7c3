#pragma once
// The small vector arithmetic of the cartoon's geometry, in double precision:
// coordinates of large assemblies reach 1000 A, where float keeps only
// 0.0001 A, too coarse for the short sample steps of an arrow's shoulder.
#include <cmath>

namespace molworld::cartoon {

struct Vec3 {
  double x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
inline Vec3 operator*(double s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
inline Vec3& operator+=(Vec3& a, Vec3 b) { return a = a + b; }
inline double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(Vec3 a) { return std::sqrt(dot(a, a)); }
inline bool isFinite(Vec3 a) { return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z); }

// a scaled to unit length; the zero vector when a is shorter than tiny.
inline Vec3 normalized(Vec3 a, double tiny = 1e-12) {
  double l = length(a);
  return l > tiny ? (1 / l) * a : Vec3{};
}

// The part of a perpendicular to the unit vector axis.
inline Vec3 perpendicularPart(Vec3 a, Vec3 axis) { return a - dot(a, axis) * axis; }

// Some unit vector perpendicular to the unit vector axis.
inline Vec3 anyPerpendicular(Vec3 axis) {
  Vec3 helper = std::fabs(axis.x) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
  return normalized(cross(axis, helper));
}

}  // namespace molworld::cartoon
