/*
 * Works out in closed form where the spheres of two balls meet: the whole circle, its two points
 * in an axis-aligned plane, or its point nearest the middle of a segment. When there is no usable
 * answer the functions return false or 0 and leave the output untouched, so the result must be
 * tested first.
 */
#include "crease_geometry.h"

#include <cmath>

namespace surf {
namespace {

Vec3 withAxes(int a0, double v0, int a1, double v1, int a2, double v2) {
  double p[3];
  p[a0] = v0, p[a1] = v1, p[a2] = v2;
  return {p[0], p[1], p[2]};
}

}  // namespace

Vec3 CreaseCircle::at(double angle) const { return centre + radius * (std::cos(angle) * e1 + std::sin(angle) * e2); }

double CreaseCircle::angleOf(Vec3 p) const {
  Vec3 v = p - centre;
  return std::atan2(dot(v, e2), dot(v, e1));
}

bool creaseCircle(const Balls& balls, std::uint32_t lo, std::uint32_t hi, CreaseCircle& out) {
  Vec3 d = balls.centre[hi] - balls.centre[lo];
  double len = norm(d), ri = balls.radius[lo], rj = balls.radius[hi];
  if (len < 1e-9 || len >= ri + rj || len <= std::fabs(ri - rj)) return false;
  Vec3 axis = (1 / len) * d;
  // The circle's plane lies `along` from the lower centre, and Pythagoras gives the radius: radii
  // 5 and 5 at distance 6 give along 3, r2 16 and radius 4.
  double along = (len * len + ri * ri - rj * rj) / (2 * len), r2 = ri * ri - along * along;
  if (r2 <= 0) return false;
  out.axis = axis;
  out.centre = balls.centre[lo] + along * axis;
  out.radius = std::sqrt(r2);
  // The helper direction switches when the axis is nearly along x, where the cross product would
  // shrink towards zero and could not be normalized.
  Vec3 e1 = cross(axis, std::fabs(axis.x) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0});
  out.e1 = (1 / norm(e1)) * e1;
  out.e2 = cross(axis, out.e1);
  return true;
}

int circleInPlane(const Balls& balls, std::uint32_t a, std::uint32_t b, int axis, double w, Vec3 (&out)[2]) {
  int u = axis == 0 ? 1 : 0, v = axis == 2 ? 1 : 2;
  Vec3 ca = balls.centre[a], cb = balls.centre[b];
  double da = w - coord(ca, axis), db = w - coord(cb, axis);
  // Squared radii of the circles the plane cuts from the spheres; zero or less means it misses or
  // only touches one.
  double ra2 = balls.radius[a] * balls.radius[a] - da * da, rb2 = balls.radius[b] * balls.radius[b] - db * db;
  if (ra2 <= 0 || rb2 <= 0) return 0;
  double du = coord(cb, u) - coord(ca, u), dv = coord(cb, v) - coord(ca, v), d2 = du * du + dv * dv;
  double d = std::sqrt(d2);
  if (d == 0) return 0;
  double x = (d2 + ra2 - rb2) / (2 * d), h2 = ra2 - x * x;
  if (h2 <= 0) return 0;
  double h = std::sqrt(h2), eu = du / d, ev = dv / d;
  double bu = coord(ca, u) + x * eu, bv = coord(ca, v) + x * ev;
  out[0] = withAxes(axis, w, u, bu - h * ev, v, bv + h * eu);
  out[1] = withAxes(axis, w, u, bu + h * ev, v, bv - h * eu);
  return 2;
}

bool nearestBetween(const CreaseCircle& c, Vec3 p, Vec3 q, double h, double margin, Vec3& out) {
  Vec3 w = 0.5 * (p + q) - c.centre;
  w = w - dot(w, c.axis) * c.axis;
  double wl = norm(w);
  // With the middle on the circle's axis, all its points are equally near and no direction can be
  // chosen.
  if (wl < 1e-9) return false;
  Vec3 x = c.centre + (c.radius / wl) * w;
  double t = dot(x - p, q - p), dp = norm2(x - p), dq = norm2(x - q);
  if (!(t > 0 && t < norm2(q - p) && dp < h * h && dq < h * h && dp > margin * margin && dq > margin * margin))
    return false;
  out = x;
  return true;
}

}  // namespace surf
