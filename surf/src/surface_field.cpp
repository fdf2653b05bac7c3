#include "surface_field.h"

#include <cmath>
#include <limits>

namespace surf {
namespace {

Vec3 unitOr(Vec3 v, Vec3 fallback) {
  double l = norm(v);
  return l > 1e-300 ? (1 / l) * v : fallback;
}

}  // namespace

SurfaceField::SurfaceField(const Balls& balls, const ProbeFeatures& features, double probe, double cap)
    : balls_(balls), features_(features), probe_(probe), cap_(cap) {}

void SurfaceField::region(Vec3 c, double rho, const std::vector<std::uint32_t>& from, Region& out) const {
  out.spheres.clear();
  out.circles.clear();
  out.corners.clear();
  double lim = reach() + rho;
  for (std::uint32_t i : from) {
    double r = balls_.radius[i] + lim;
    if (norm2(c - balls_.centre[i]) < r * r) out.spheres.push_back(i);
  }
  if (probe_ == 0) return;
  for (std::uint32_t i : out.spheres) {
    for (std::uint32_t k = features_.circleBegin[i]; k < features_.circleBegin[i + 1]; ++k)
      if (!features_.circles[k].buried && circleDistance(features_.circles[k], c) < lim) out.circles.push_back(k);
    for (std::uint32_t k = features_.cornerBegin[i]; k < features_.cornerBegin[i + 1]; ++k)
      if (norm2(features_.corners[k] - c) < lim * lim) out.corners.push_back(k);
  }
}

double SurfaceField::regionBound(Vec3 c, double rho, const Region& r) const {
  double deepest = -std::numeric_limits<double>::infinity();
  for (std::uint32_t i : r.spheres) deepest = std::max(deepest, balls_.radius[i] - norm(c - balls_.centre[i]));
  if (deepest > probe_ + cap_ + rho) return std::min(cap_, deepest - probe_ - rho);
  if (deepest < -rho) return probe_ > 0 ? -probe_ : std::max(-cap_, deepest + rho);
  // The region reaches rho beyond the cap around c, so the centre value is exact
  // to cap + rho; the field changes by at most the distance moved.
  double g = eval(c, r, cap_ + rho).g;
  if (g > rho) return std::min(cap_, g - rho);
  if (g < -rho) return std::max(-probe_, g + rho);
  return 0;
}

bool SurfaceField::exposed(Vec3 y, const std::uint32_t* occ, const std::uint32_t* end, std::uint32_t skip) const {
  for (; occ != end; ++occ) {
    if (*occ == skip) continue;
    double r = balls_.radius[*occ];
    if (norm2(y - balls_.centre[*occ]) < r * r * (1 - 1e-12)) return false;
  }
  return true;
}

Sample SurfaceField::eval(Vec3 x, const Region& r, double cap) const {
  double best2 = 0;  // distance to the deepest sphere's surface, most negative wins
  std::uint32_t deep = 0;
  bool inside = false;
  double outside = cap;  // union of balls: distance to the nearest ball, up to cap
  for (std::uint32_t i : r.spheres) {
    double rr = balls_.radius[i];
    double d2 = norm2(x - balls_.centre[i]);
    if (d2 >= rr * rr) {
      if (probe_ == 0) outside = std::min(outside, std::sqrt(d2) - rr);
      continue;
    }
    double dd = std::sqrt(d2) - rr;
    if (!inside || dd < best2) best2 = dd, deep = i, inside = true;
  }
  Sample out;
  if (!inside) {
    // Outside every ball: the probe centre itself is reachable, so the
    // excluded-surface field is at its floor; a plain union keeps the distance.
    out.g = probe_ > 0 ? -probe_ : -outside;
    return out;
  }
  double maxDepth = -best2;
  Vec3 c = balls_.centre[deep];
  Vec3 n = unitOr(x - c, Vec3{1, 0, 0});
  out.normal = n;
  if (maxDepth >= probe_ + cap) {
    out.g = cap;
    out.patch = Patch::Deep;
    return out;
  }
  const std::uint32_t* nb = features_.neighbours.data();
  if (probe_ == 0 ||
      exposed(c + balls_.radius[deep] * n, nb + features_.neighbourBegin[deep], nb + features_.neighbourBegin[deep + 1],
              deep)) {
    out.g = maxDepth - probe_;
    out.patch = Patch::Contact;
    out.centre = c;
    out.radius = balls_.radius[deep] - probe_;
    return out;
  }
  return fromProbeSet(x, r, cap);
}

// Nearest reachable probe centre when it is not the radial projection onto the
// deepest sphere: an exposed triple point or the nearest point of a circle.
Sample SurfaceField::fromProbeSet(Vec3 x, const Region& r, double cap) const {
  double best = probe_ + cap, best2 = best * best;
  Vec3 bestY;
  Patch patch = Patch::Deep;
  for (std::uint32_t k : r.corners) {
    double d2 = norm2(x - features_.corners[k]);
    if (d2 < best2) best2 = d2, bestY = features_.corners[k], patch = Patch::Corner;
  }
  const std::uint32_t* occ = features_.occluders.data();
  for (std::uint32_t k : r.circles) {
    const Circle& ci = features_.circles[k];
    Vec3 v = x - ci.centre;
    double along = dot(v, ci.axis);
    double radial = std::sqrt(std::max(0.0, norm2(v) - along * along)) - ci.radius;
    if (along * along + radial * radial >= best2) continue;
    Vec3 w = v - along * ci.axis;
    Vec3 y = ci.centre + ci.radius * unitOr(w, unitOr(cross(ci.axis, Vec3{1, 0, 0}), Vec3{0, 1, 0}));
    double d2 = norm2(x - y);
    if (d2 >= best2 || !exposed(y, occ + ci.occBegin, occ + ci.occEnd, ci.j)) continue;
    best2 = d2, bestY = y, patch = Patch::Saddle;
  }
  Sample out;
  out.patch = patch;
  if (patch == Patch::Deep) {
    out.g = cap;
    return out;
  }
  out.g = std::sqrt(best2) - probe_;
  out.normal = unitOr(bestY - x, Vec3{1, 0, 0});
  out.centre = bestY;
  out.radius = probe_;
  return out;
}

}  // namespace surf
