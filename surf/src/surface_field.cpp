#include "surface_field.h"

#include <cmath>
#include <limits>

namespace surf {
namespace {

Vec3 unitOr(Vec3 v, Vec3 fallback) {
  double l = norm(v);
  return l > 1e-300 ? (1 / l) * v : fallback;
}

void gatherNear(const Balls& b, Vec3 x, double reach, const std::vector<std::uint32_t>& cand,
                FieldScratch& s) {
  s.idx.clear();
  s.dist.clear();
  s.depth.clear();
  if (s.stamp.size() != b.centre.size()) {
    s.stamp.assign(b.centre.size(), 0);
    s.slot.assign(b.centre.size(), 0);
    s.now = 0;
  }
  if (++s.now == 0) {
    std::fill(s.stamp.begin(), s.stamp.end(), 0);
    s.now = 1;
  }
  for (std::uint32_t i : cand) {
    double lim = b.radius[i] + reach;
    double d2 = norm2(x - b.centre[i]);
    if (d2 >= lim * lim) continue;
    double d = std::sqrt(d2);
    s.stamp[i] = s.now;
    s.slot[i] = static_cast<std::uint32_t>(s.idx.size());
    s.idx.push_back(i);
    s.dist.push_back(d);
    s.depth.push_back(b.radius[i] - d);
  }
}

}  // namespace

SurfaceField::SurfaceField(const Balls& balls, const ProbeFeatures& features, double probe, double cap)
    : balls_(balls), features_(features), probe_(probe), cap_(cap) {}

int SurfaceField::classifyRegion(Vec3 c, double rho, const std::vector<std::uint32_t>& cand) const {
  double deepest = -std::numeric_limits<double>::infinity();
  for (std::uint32_t i : cand) deepest = std::max(deepest, balls_.radius[i] - norm(c - balls_.centre[i]));
  if (deepest > probe_ + cap_ + rho) return 1;
  if (deepest < -rho) return -1;
  return 0;
}

bool SurfaceField::exposed(Vec3 y, std::uint32_t skipA, std::uint32_t skipB, const FieldScratch& s) const {
  for (std::uint32_t k : s.idx) {
    if (k == skipA || k == skipB) continue;
    double r = balls_.radius[k];
    if (norm2(y - balls_.centre[k]) < r * r * (1 - 1e-12)) return false;
  }
  return true;
}

Sample SurfaceField::eval(Vec3 x, const std::vector<std::uint32_t>& cand, FieldScratch& s) const {
  gatherNear(balls_, x, reach(), cand, s);
  std::size_t deep = 0;
  for (std::size_t k = 1; k < s.idx.size(); ++k)
    if (s.depth[k] > s.depth[deep]) deep = k;
  Sample out;
  if (s.idx.empty() || s.depth[deep] <= 0) {
    out.g = -probe_;
    out.patch = Patch::Outside;
    return out;
  }
  double maxDepth = s.depth[deep];
  std::uint32_t a = s.idx[deep];
  Vec3 c = balls_.centre[a];
  Vec3 n = unitOr(x - c, Vec3{1, 0, 0});
  if (maxDepth >= probe_ + cap_) {
    out.g = cap_;
    out.patch = Patch::Deep;
    out.normal = n;
    return out;
  }
  Vec3 y = c + balls_.radius[a] * n;
  if (probe_ == 0 || exposed(y, a, a, s)) {
    out.g = maxDepth - probe_;
    out.normal = n;
    out.patch = Patch::Contact;
    out.centre = c;
    out.radius = balls_.radius[a] - probe_;
    return out;
  }
  return fromProbeSet(x, s);
}

// Nearest reachable probe centre when it is not the radial projection onto the
// deepest sphere: an exposed triple point or the nearest point of a circle.
Sample SurfaceField::fromProbeSet(Vec3 x, const FieldScratch& s) const {
  double best = probe_ + cap_;
  Vec3 bestY;
  Patch patch = Patch::Deep;
  for (std::uint32_t i : s.idx)
    for (const Vec3& q : features_.corners[i]) {
      double d2 = norm2(x - q);
      if (d2 < best * best) {
        best = std::sqrt(d2);
        bestY = q;
        patch = Patch::Corner;
      }
    }
  for (std::size_t k = 0; k < s.idx.size(); ++k) {
    if (std::fabs(s.depth[k]) >= best) continue;
    for (const Circle& ci : features_.circles[s.idx[k]]) {
      if (s.stamp[ci.j] != s.now || std::fabs(s.depth[s.slot[ci.j]]) >= best) continue;
      Vec3 v = x - ci.centre;
      Vec3 w = v - dot(v, ci.axis) * ci.axis;
      Vec3 y = ci.centre + ci.radius * unitOr(w, unitOr(cross(ci.axis, Vec3{1, 0, 0}), Vec3{0, 1, 0}));
      double d2 = norm2(x - y);
      if (d2 >= best * best || !exposed(y, s.idx[k], ci.j, s)) continue;
      best = std::sqrt(d2);
      bestY = y;
      patch = Patch::Saddle;
    }
  }
  Sample out;
  out.patch = patch;
  if (patch == Patch::Deep) {
    out.g = cap_;
    out.normal = unitOr(x - balls_.centre[s.idx[0]], Vec3{1, 0, 0});
    return out;
  }
  out.g = best - probe_;
  out.normal = unitOr(bestY - x, Vec3{1, 0, 0});
  out.centre = bestY;
  out.radius = probe_;
  return out;
}

}  // namespace surf
