#include "probe_features.h"

#include <algorithm>
#include <cmath>

#include "parallel.h"

namespace surf {
namespace {

struct AtomFeatures {
  std::vector<std::uint32_t> neighbours;
  std::vector<Cover> faceCovers;
  std::vector<Circle> circles;
  std::vector<Arc> arcs;
  std::vector<Vec3> corners;
};

// Intersection circle of spheres i and j, false when they do not cross.
bool meet(const Balls& b, std::uint32_t i, std::uint32_t j, Circle& out) {
  Vec3 d = b.centre[j] - b.centre[i];
  double len = norm(d);
  double ri = b.radius[i], rj = b.radius[j];
  if (len < 1e-9 || len >= ri + rj || len <= std::fabs(ri - rj)) return false;
  double along = (len * len + ri * ri - rj * rj) / (2 * len);
  double r2 = ri * ri - along * along;
  if (r2 <= 0) return false;
  out.i = i;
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

bool buriedBy(const Balls& b, const std::vector<std::uint32_t>& around, Vec3 p, std::uint32_t j, std::uint32_t k) {
  for (std::uint32_t m : around) {
    if (m == j || m == k) continue;
    double rr = b.radius[m];
    if (norm2(p - b.centre[m]) < rr * rr * (1 - 1e-12)) return true;
  }
  return false;
}

// Squared radius a point must be inside to count as buried: a hair below the
// radius, so points exactly on a sphere stay exposed.
double buryRadius2(double r) { return r * r * (1 - 1e-12); }

// Cover of sphere j over the face of sphere i (direction n from i's centre).
Cover faceCover(const Balls& b, std::uint32_t i, std::uint32_t j) {
  Vec3 v = b.centre[j] - b.centre[i];
  double ri = b.radius[i];
  return {(2 * ri) * v, ri * ri + norm2(v) - buryRadius2(b.radius[j])};
}

// A direction in a circle's plane, as (cos, sin) against its frame e1, e2.
struct Dir2 {
  double c = 1, s = 0;
};

// Strictly increasing stand-in for the angle of d in [0, 4): orders directions
// round a circle without trigonometry; d + pi maps to pseudoAngle(d) + 2.
double pseudoAngle(Dir2 d) {
  double p = d.c / (std::fabs(d.c) + std::fabs(d.s));
  return d.s >= 0 ? 1 - p : 3 + p;
}

constexpr double kFullTurn = 4;  // pseudo-angle of a whole turn

// A stretch of a circle from direction `from` counter-clockwise to `to`, with
// the pseudo-angles lo <= hi of its ends.
struct Span {
  double lo, hi;
  Dir2 from, to;
  bool operator<(const Span& o) const { return lo < o.lo || (lo == o.lo && hi < o.hi); }
};

// Buffers one worker reuses from sphere to sphere.
struct Scratch {
  std::vector<std::uint32_t> near, occ;
  std::vector<double> nx, ny, nz, nr;
  std::vector<unsigned char> hit;
  std::vector<Span> spans;
  std::vector<Span> gaps;
};

void neighboursOf(const Balls& b, const AtomIndex& index, std::uint32_t i, AtomFeatures& f, Scratch& s) {
  double reach = b.radius[i] + b.maxRadius;
  Vec3 r{reach, reach, reach};
  s.near.clear();
  index.query(b.centre[i] - r, b.centre[i] + r, s.near);
  for (std::uint32_t j : s.near) {
    double lim = b.radius[i] + b.radius[j];
    if (j != i && norm2(b.centre[j] - b.centre[i]) < lim * lim) {
      f.neighbours.push_back(j);
      f.faceCovers.push_back(faceCover(b, i, j));
    }
  }
}

// Stretches of circle c inside the occluders, split at direction e1; false
// when one occluder holds the whole circle.
bool coveredSpans(const Balls& b, const Circle& c, const std::vector<std::uint32_t>& occ, Vec3 e1, Vec3 e2,
                  std::vector<Span>& spans) {
  spans.clear();
  for (std::uint32_t k : occ) {
    Vec3 v = b.centre[k] - c.centre;
    double p1 = dot(v, e1), p2 = dot(v, e2), rho = std::sqrt(p1 * p1 + p2 * p2);
    double lhs = c.radius * c.radius + norm2(v) - b.radius[k] * b.radius[k];
    if (lhs < -2 * c.radius * rho) return false;  // the whole circle is inside sphere k
    if (rho < 1e-12 || lhs >= 2 * c.radius * rho) continue;
    // Covered: directions within the half-angle H of (p1, p2), cos H = lhs / (2 r rho).
    double ch = lhs / (2 * c.radius * rho), sh = std::sqrt(std::max(0.0, 1 - ch * ch));
    double u1 = p1 / rho, u2 = p2 / rho;
    Dir2 from{ch * u1 + sh * u2, ch * u2 - sh * u1}, to{ch * u1 - sh * u2, ch * u2 + sh * u1};
    double lo = pseudoAngle(from), hi = pseudoAngle(to);
    if (hi > lo || (hi == lo && ch >= 0)) {
      spans.push_back({lo, hi, from, to});
    } else {  // across direction e1
      spans.push_back({lo, kFullTurn, from, Dir2{}});
      spans.push_back({0, hi, Dir2{}, to});
    }
  }
  std::sort(spans.begin(), spans.end());
  return true;
}

// The arc of c from direction g.from counter-clockwise to g.to (the whole
// circle when `full`), with its middle, half-angle cosine and bounding ball.
Arc arcOf(const Circle& c, Vec3 e1, Vec3 e2, const Span& g, bool full) {
  Arc a;
  a.centre = c.centre;
  a.axis = c.axis;
  a.radius = c.radius;
  a.boundCentre = c.centre;
  a.boundRadius = c.radius * (1 + 1e-12) + 1e-12;
  if (full) {
    a.mid = e1;
    return a;
  }
  // For an arc of angle t: from - to rotated a quarter turn has length 2 sin(t/2),
  // from + to has length 2 cos(t/2); both point along the middle (the sum
  // backwards past half a turn). Take the longer for accuracy.
  Dir2 f = g.from, t = g.to;
  double m1 = t.s - f.s, m2 = f.c - t.c, s1 = f.c + t.c, s2 = f.s + t.s;
  double mm = m1 * m1 + m2 * m2, ss = s1 * s1 + s2 * s2;
  Dir2 mid;
  if (mm >= ss) {
    mid = {m1 / std::sqrt(mm), m2 / std::sqrt(mm)};
  } else {
    double sign = g.hi - g.lo < kFullTurn / 2 ? 1 : -1;
    mid = {sign * s1 / std::sqrt(ss), sign * s2 / std::sqrt(ss)};
  }
  a.mid = mid.c * e1 + mid.s * e2;
  double cosHalf = mid.c * f.c + mid.s * f.s, sinHalf = f.c * mid.s - f.s * mid.c;
  a.cosHalf = cosHalf;
  if (cosHalf > 0) {
    a.boundCentre = c.centre + (c.radius * cosHalf) * a.mid;
    a.boundRadius = c.radius * std::fabs(sinHalf) * (1 + 1e-12) + 1e-12;
  }
  return a;
}

// The parts of circle c outside every occluder (gaps under 1e-9 of a turn's
// pseudo-angle are taken as closed); none when it is buried all round.
void exposedArcs(const Balls& b, const Circle& c, const std::vector<std::uint32_t>& occ, Scratch& s,
                 std::vector<Arc>& out) {
  Vec3 e1 = cross(c.axis, std::fabs(c.axis.x) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0});
  e1 = (1 / norm(e1)) * e1;
  Vec3 e2 = cross(c.axis, e1);
  if (!coveredSpans(b, c, occ, e1, e2, s.spans)) return;
  if (s.spans.empty()) {
    out.push_back(arcOf(c, e1, e2, Span{0, kFullTurn, {}, {}}, true));
    return;
  }
  s.gaps.clear();
  double reached = 0;
  Dir2 reachedDir;
  for (const Span& sp : s.spans) {
    if (sp.lo > reached + 1e-9) s.gaps.push_back({reached, sp.lo, reachedDir, sp.from});
    if (sp.hi > reached) reached = sp.hi, reachedDir = sp.to;
  }
  if (reached < kFullTurn - 1e-9) {
    if (!s.gaps.empty() && s.gaps.front().lo == 0) {  // one arc across direction e1
      Span& g = s.gaps.front();
      g = {reached, g.hi + kFullTurn, reachedDir, g.to};
    } else {
      s.gaps.push_back({reached, kFullTurn, reachedDir, Dir2{}});
    }
  }
  for (const Span& g : s.gaps) out.push_back(arcOf(c, e1, e2, g, false));
}

// Neighbour centres and radii side by side, so the occluder tests of every
// circle of a sphere run as one vector loop.
void packNeighbours(const Balls& b, const std::vector<std::uint32_t>& ids, Scratch& s) {
  std::size_t n = ids.size();
  s.nx.resize(n), s.ny.resize(n), s.nz.resize(n), s.nr.resize(n), s.hit.resize(n);
  for (std::size_t m = 0; m < n; ++m) {
    Vec3 c = b.centre[ids[m]];
    s.nx[m] = c.x, s.ny[m] = c.y, s.nz[m] = c.z, s.nr[m] = b.radius[ids[m]];
  }
}

// Neighbours (other than j) that reach both the circle's ball and sphere j:
// the only ones that can touch the circle.
void occludersOf(const Circle& c, Vec3 cj, double rj, const std::vector<std::uint32_t>& ids, Scratch& s) {
  std::size_t n = ids.size();
  const double *x = s.nx.data(), *y = s.ny.data(), *z = s.nz.data(), *r = s.nr.data();
  unsigned char* hit = s.hit.data();
  for (std::size_t m = 0; m < n; ++m) {
    double ax = x[m] - c.centre.x, ay = y[m] - c.centre.y, az = z[m] - c.centre.z;
    double bx = x[m] - cj.x, by = y[m] - cj.y, bz = z[m] - cj.z;
    double reach = r[m] + c.radius, reachJ = r[m] + rj;
    hit[m] = (ax * ax + ay * ay + az * az < reach * reach) & (bx * bx + by * by + bz * bz < reachJ * reachJ);
  }
  s.occ.clear();
  for (std::size_t m = 0; m < n; ++m)
    if (hit[m] && ids[m] != c.j) s.occ.push_back(ids[m]);
}

void circlesOf(const Balls& b, std::uint32_t i, AtomFeatures& f, Scratch& s) {
  packNeighbours(b, f.neighbours, s);
  Circle c;
  for (std::uint32_t j : f.neighbours) {
    if (j < i || !meet(b, i, j, c)) continue;
    occludersOf(c, b.centre[j], b.radius[j], f.neighbours, s);
    std::size_t before = f.arcs.size();
    exposedArcs(b, c, s.occ, s, f.arcs);
    c.buried = f.arcs.size() == before;
    f.circles.push_back(c);
  }
}

// An exposed triple point lies on an exposed part of each of its three circles.
bool hasOpenCircle(const std::vector<Circle>& cs, std::uint32_t k) {
  return std::any_of(cs.begin(), cs.end(), [k](const Circle& x) { return x.j == k && !x.buried; });
}

void cornersOf(const Balls& b, const std::vector<AtomFeatures>& all, std::uint32_t i, AtomFeatures& f) {
  const auto& ci = f.circles;
  for (std::size_t a = 0; a < ci.size(); ++a)
    for (std::size_t c = a + 1; c < ci.size(); ++c) {
      std::uint32_t j = ci[a].j, k = ci[c].j;
      Vec3 p[2];
      if (ci[a].buried || ci[c].buried || !hasOpenCircle(all[j].circles, k) || !tripleAt(b, i, j, k, p)) continue;
      for (const Vec3& q : p)
        if (!buriedBy(b, f.neighbours, q, j, k)) f.corners.push_back(q);
    }
}

ProbeFeatures flatten(std::vector<AtomFeatures>& per) {
  ProbeFeatures f;
  for (AtomFeatures& a : per) {
    f.neighbourBegin.push_back(static_cast<std::uint32_t>(f.neighbours.size()));
    f.neighbours.insert(f.neighbours.end(), a.neighbours.begin(), a.neighbours.end());
    f.faceCovers.insert(f.faceCovers.end(), a.faceCovers.begin(), a.faceCovers.end());
    f.circleBegin.push_back(static_cast<std::uint32_t>(f.circles.size()));
    f.circles.insert(f.circles.end(), a.circles.begin(), a.circles.end());
    f.arcBegin.push_back(static_cast<std::uint32_t>(f.arcs.size()));
    f.arcs.insert(f.arcs.end(), a.arcs.begin(), a.arcs.end());
    f.cornerBegin.push_back(static_cast<std::uint32_t>(f.corners.size()));
    f.corners.insert(f.corners.end(), a.corners.begin(), a.corners.end());
    a = AtomFeatures{};
  }
  f.neighbourBegin.push_back(static_cast<std::uint32_t>(f.neighbours.size()));
  f.circleBegin.push_back(static_cast<std::uint32_t>(f.circles.size()));
  f.arcBegin.push_back(static_cast<std::uint32_t>(f.arcs.size()));
  f.cornerBegin.push_back(static_cast<std::uint32_t>(f.corners.size()));
  return f;
}

}  // namespace

double circleDistance(const Circle& c, Vec3 p) {
  Vec3 v = p - c.centre;
  double along = dot(v, c.axis);
  double radial = std::sqrt(std::max(0.0, norm2(v) - along * along)) - c.radius;
  return std::sqrt(along * along + radial * radial);
}

double arcBoundDistance(const Arc& a, Vec3 p) { return norm(p - a.boundCentre) - a.boundRadius; }

ProbeFeatures buildProbeFeatures(const Balls& balls, const AtomIndex& index, int threads) {
  std::vector<AtomFeatures> per(balls.centre.size());
  std::vector<Scratch> scratch(static_cast<std::size_t>(std::max(threads, 1)));
  parallelFor(per.size(), threads, [&](std::size_t i, int w) {
    Scratch& s = scratch[static_cast<std::size_t>(w)];
    neighboursOf(balls, index, static_cast<std::uint32_t>(i), per[i], s);
    circlesOf(balls, static_cast<std::uint32_t>(i), per[i], s);
  });
  parallelFor(per.size(), threads,
              [&](std::size_t i, int) { cornersOf(balls, per, static_cast<std::uint32_t>(i), per[i]); });
  return flatten(per);
}

}  // namespace surf
