// Torsion and bend angles of the main chain.
#include "secondary/backbone_angles.h"

#include <cmath>
#include <numbers>

namespace molworld {
namespace {

constexpr float kDegrees = static_cast<float>(180 / std::numbers::pi);

Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - b.y * a.z, a.z * b.x - b.z * a.x, a.x * b.y - b.x * a.y}; }
float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The torsion of p1-p2-p3-p4 in degrees; kNoAngle when three points are in a line.
float dihedral(Vec3 p1, Vec3 p2, Vec3 p3, Vec3 p4) {
  Vec3 axis = p2 - p3;
  Vec3 first = cross(axis, p1 - p2);
  Vec3 x = cross(axis, p4 - p3);
  Vec3 y = cross(axis, x);
  float xx = dot(x, x), yy = dot(y, y);
  if (!(xx > 0 && yy > 0)) return kNoAngle;
  float u = dot(first, x) / std::sqrt(xx), v = dot(first, y) / std::sqrt(yy);
  if (u == 0 && v == 0) return kNoAngle;
  return std::atan2(v, u) * kDegrees;
}

// The angle between the directions a->b and c->d, in degrees.
float angleBetween(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  Vec3 u = b - a, v = d - c;
  float lengths = dot(u, u) * dot(v, v);
  float cosine = lengths > 0 ? dot(u, v) / std::sqrt(lengths) : 0;
  return std::atan2(std::sqrt(1 - cosine * cosine), cosine) * kDegrees;
}

}  // namespace

std::vector<BackboneAngles> backboneAngles(const std::vector<Peptide>& chain) {
  std::vector<BackboneAngles> angles(chain.size());
  for (std::size_t i = 0; i < chain.size(); ++i) {
    const Peptide& r = chain[i];
    if (i > 0 && unbroken(chain, i - 1, i)) angles[i].phi = dihedral(chain[i - 1].c, r.n, r.ca, r.c);
    if (i + 1 < chain.size() && unbroken(chain, i, i + 1)) angles[i].psi = dihedral(r.n, r.ca, r.c, chain[i + 1].n);
    if (i >= 2 && i + 2 < chain.size() && unbroken(chain, i - 2, i + 2) &&
        chain[i + 2].input - chain[i - 2].input == 4)
      angles[i].kappa = angleBetween(chain[i - 2].ca, r.ca, r.ca, chain[i + 2].ca);
  }
  return angles;
}

}  // namespace molworld
