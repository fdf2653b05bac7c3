#include "probe_features.h"

#include <algorithm>
#include <cmath>

#include "parallel.h"

namespace surf {
namespace {

// Intersection circle of spheres i and j, false when they do not cross.
bool meet(const Balls& b, std::uint32_t i, std::uint32_t j, Circle& out) {
  Vec3 d = b.centre[j] - b.centre[i];
  double len = norm(d);
  double ri = b.radius[i], rj = b.radius[j];
  if (len < 1e-9 || len >= ri + rj || len <= std::fabs(ri - rj)) return false;
  double along = (len * len + ri * ri - rj * rj) / (2 * len);
  double r2 = ri * ri - along * along;
  if (r2 <= 0) return false;
  out.j = j;
  out.axis = (1 / len) * d;
  out.centre = b.centre[i] + along * out.axis;
  out.radius = std::sqrt(r2);
  return true;
}

// The two points on spheres i, j, k (trilateration); false when none or degenerate.
bool tripleAt(const Balls& b, std::uint32_t i, std::uint32_t j, std::uint32_t k, Vec3 (&p)[2]) {
  Vec3 c1 = b.centre[i];
  Vec3 ex = b.centre[j] - c1;
  double d = norm(ex);
  ex = (1 / d) * ex;
  Vec3 c3 = b.centre[k] - c1;
  double ix = dot(ex, c3);
  Vec3 ey = c3 - ix * ex;
  double jy = norm(ey);
  if (jy < 1e-9 * (1 + norm(c3))) return false;
  ey = (1 / jy) * ey;
  Vec3 ez = cross(ex, ey);
  double r1 = b.radius[i], r2 = b.radius[j], r3 = b.radius[k];
  double x = (r1 * r1 - r2 * r2 + d * d) / (2 * d);
  double y = (r1 * r1 - r3 * r3 + ix * ix + jy * jy - 2 * ix * x) / (2 * jy);
  double z2 = r1 * r1 - x * x - y * y;
  if (z2 <= 0) return false;
  double z = std::sqrt(z2);
  Vec3 base = c1 + x * ex + y * ey;
  p[0] = base + z * ez;
  p[1] = base - z * ez;
  return true;
}

bool buried(const Balls& b, const AtomIndex& index, Vec3 p, std::uint32_t i, std::uint32_t j,
            std::uint32_t k, std::vector<std::uint32_t>& scratch) {
  scratch.clear();
  Vec3 r{b.maxRadius, b.maxRadius, b.maxRadius};
  index.query(p - r, p + r, scratch);
  for (std::uint32_t m : scratch) {
    if (m == i || m == j || m == k) continue;
    double rr = b.radius[m];
    if (norm2(p - b.centre[m]) < rr * rr * (1 - 1e-12)) return true;
  }
  return false;
}

void circlesOf(const Balls& b, const AtomIndex& index, std::uint32_t i, std::vector<std::uint32_t>& near,
               std::vector<Circle>& out) {
  near.clear();
  double reach = b.radius[i] + b.maxRadius;
  Vec3 r{reach, reach, reach};
  index.query(b.centre[i] - r, b.centre[i] + r, near);
  Circle c;
  for (std::uint32_t j : near)
    if (j > i && meet(b, i, j, c)) out.push_back(c);
}

void cornersOf(const Balls& b, const AtomIndex& index, const std::vector<std::vector<Circle>>& circles,
               std::uint32_t i, std::vector<std::uint32_t>& scratch, std::vector<Vec3>& out) {
  const auto& ci = circles[i];
  for (std::size_t a = 0; a < ci.size(); ++a) {
    std::uint32_t j = ci[a].j;
    const auto& cj = circles[j];
    for (std::size_t c = a + 1; c < ci.size(); ++c) {
      std::uint32_t k = ci[c].j;
      bool jk = std::any_of(cj.begin(), cj.end(), [k](const Circle& x) { return x.j == k; });
      Vec3 p[2];
      if (!jk || !tripleAt(b, i, j, k, p)) continue;
      for (const Vec3& q : p)
        if (!buried(b, index, q, i, j, k, scratch)) out.push_back(q);
    }
  }
}

}  // namespace

ProbeFeatures buildProbeFeatures(const Balls& balls, const AtomIndex& index, int threads) {
  std::size_t n = balls.centre.size();
  ProbeFeatures f;
  f.circles.resize(n);
  f.corners.resize(n);
  std::vector<std::vector<std::uint32_t>> scratch(static_cast<std::size_t>(threads));
  parallelFor(n, threads, [&](std::size_t i, int w) {
    circlesOf(balls, index, static_cast<std::uint32_t>(i), scratch[static_cast<std::size_t>(w)], f.circles[i]);
  });
  parallelFor(n, threads, [&](std::size_t i, int w) {
    cornersOf(balls, index, f.circles, static_cast<std::uint32_t>(i), scratch[static_cast<std::size_t>(w)],
              f.corners[i]);
  });
  return f;
}

}  // namespace surf
