#include "probe_features.h"

#include <algorithm>
#include <cmath>

#include "four_wide.h"
#include "parallel.h"
#include "wide_scans.h"

namespace surf {
namespace {

// The circle where expanded spheres i < j meet.
struct Circle {
  std::uint32_t i = 0, j = 0;
  Vec3 centre, axis;  // axis: unit, from sphere i towards sphere j
  double radius = 0;
};

struct AtomFeatures {
  std::vector<std::uint32_t> neighbours;
  std::vector<Cover> faceCovers;
  std::vector<std::uint32_t> open;  // partners j > i whose circle with i has exposed arcs, ascending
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

// Strictly increasing stand-in for the angle of direction (c, s) in [0, 4),
// four directions at once: orders directions round a circle without
// trigonometry; the opposite direction maps to the value + 2 (mod 4).
SURF_INLINE Wide4 pseudoAngle4(Wide4 c, Wide4 s) {
  Wide4 p = c / (abs4(c) + abs4(s));
  return select4(s >= 0, 1 - p, 3 + p);
}

constexpr double kFullTurn = 4;  // pseudo-angle of a whole turn

// A stretch of a circle from direction `from` counter-clockwise to `to`, with
// the pseudo-angles lo <= hi of its ends.
struct Span {
  double lo, hi;
  Dir2 from, to;
  bool operator<(const Span& o) const { return lo < o.lo || (lo == o.lo && hi < o.hi); }
};

constexpr int kChunk = 4;  // occluders handled side by side, as one four-wide value

// The occluders of one circle, centres and radii side by side, padded to whole
// chunks with zero-radius spheres far away; per occluder, the terms of its span.
struct Occluders {
  std::size_t count = 0;  // real ones; the arrays run on to a whole chunk
  std::vector<double> x, y, z, r;
  std::vector<double> p1, p2, rho, lhs, cosHalf;
  std::vector<double> lo, hi, fromC, fromS, toC, toS;  // the covered stretch, as a Span holds it
  std::vector<std::uint32_t> crossing;  // those that cover part of the circle, not all of it
  std::vector<std::uint32_t> from;      // each one's place in the sphere's neighbour list
  std::int64_t holder = -1;             // neighbour place of the first that holds the whole circle

  // Room for n occluders and the padding after them.
  void reserve(std::size_t n) {
    std::size_t size = wholeFours(n) + kChunk;
    for (auto* v : {&x, &y, &z, &r, &p1, &p2, &rho, &lhs, &cosHalf, &lo, &hi, &fromC, &fromS, &toC, &toS})
      if (v->size() < size) v->resize(size);
    if (from.size() < size) from.resize(size);
  }
  std::size_t padded() const { return wholeFours(count); }
  void pad() {
    for (std::size_t m = count; m < padded(); ++m) x[m] = y[m] = z[m] = kFarAway, r[m] = 0;
  }
};

// Buffers one worker reuses from sphere to sphere.
struct Scratch {
  bool avx2 = false;  // which form of the four-wide scans to run
  std::vector<std::uint32_t> near, kept, open;
  std::vector<Arc> arcs;
  std::vector<double> nx, ny, nz, nr;
  Occluders occ;
  std::vector<Span> spans;
  std::vector<Span> gaps;
};

void neighboursOf(const Balls& b, const AtomIndex& index, std::uint32_t i, AtomFeatures& f, Scratch& s) {
  double reach = b.radius[i] + b.maxRadius;
  Vec3 r{reach, reach, reach};
  s.near.clear();
  s.kept.clear();
  index.collect(b.centre[i] - r, b.centre[i] + r, s.near);
  for (std::uint32_t j : s.near) {
    double lim = b.radius[i] + b.radius[j];
    if (j != i && norm2(b.centre[j] - b.centre[i]) < lim * lim) s.kept.push_back(j);
  }
  // Gathered in scratch space, kept at their exact size: one allocation each.
  std::sort(s.kept.begin(), s.kept.end());
  f.neighbours.assign(s.kept.begin(), s.kept.end());
  f.faceCovers.resize(f.neighbours.size());
  for (std::size_t n = 0; n < f.neighbours.size(); ++n) f.faceCovers[n] = faceCover(b, i, f.neighbours[n]);
}

// Where each occluder meets circle c, in the circle's frame: the direction
// (p1, p2) of its centre, the distance rho of that from the axis and
// lhs = r^2 + |v|^2 - rk^2; the circle points within the half-angle H of
// (p1, p2) are inside it, cos H = lhs / (2 r rho). True when one occluder holds
// the whole circle.
SURF_INLINE bool meetTerms(const Circle& c, Vec3 e1, Vec3 e2, Occluders& o) {
  double rr = c.radius * c.radius, twoR = 2 * c.radius;
  const double *__restrict x = o.x.data(), *__restrict y = o.y.data(), *__restrict z = o.z.data(),
               *__restrict r = o.r.data();
  double *__restrict p1s = o.p1.data(), *__restrict p2s = o.p2.data(), *__restrict rhos = o.rho.data(),
         *__restrict lhss = o.lhs.data(), *__restrict cosHalf = o.cosHalf.data();
  Wide4 cx = splat4(c.centre.x), cy = splat4(c.centre.y), cz = splat4(c.centre.z);
  for (std::size_t m = 0; m < o.padded(); m += kChunk) {
    Wide4 vx = load4(x + m) - cx, vy = load4(y + m) - cy, vz = load4(z + m) - cz, rm = load4(r + m);
    Wide4 p1 = vx * e1.x + vy * e1.y + vz * e1.z, p2 = vx * e2.x + vy * e2.y + vz * e2.z;
    Wide4 rho = sqrt4(p1 * p1 + p2 * p2);
    Wide4 lhs = rr + (vx * vx + vy * vy + vz * vz) - rm * rm;
    store4(p1s + m, p1), store4(p2s + m, p2), store4(rhos + m, rho), store4(lhss + m, lhs);
    store4(cosHalf + m, lhs / (twoR * rho));
    if (any4(lhs < -twoR * rho)) {
      std::size_t k = m;
      while (!(lhss[k] < -twoR * rhos[k])) ++k;
      o.holder = o.from[k];
      return true;
    }
  }
  o.crossing.clear();
  for (std::uint32_t m = 0; m < o.count; ++m)
    if (!(rhos[m] < 1e-12 || lhss[m] >= twoR * rhos[m])) o.crossing.push_back(m);
  return false;
}

// The stretch of the circle inside each occluder (meaningful for crossing
// ones only): its end directions and their pseudo-angles.
SURF_INLINE void stretches(Occluders& o) {
  const double *__restrict p1 = o.p1.data(), *__restrict p2 = o.p2.data(), *__restrict rhos = o.rho.data(),
               *__restrict cosHalf = o.cosHalf.data();
  double *__restrict lo = o.lo.data(), *__restrict hi = o.hi.data(), *__restrict fc = o.fromC.data(),
         *__restrict fs = o.fromS.data(), *__restrict tc = o.toC.data(), *__restrict ts = o.toS.data();
  for (std::size_t m = 0; m < o.padded(); m += kChunk) {
    Wide4 rho = load4(rhos + m), ch = load4(cosHalf + m), sh = sqrt4(max4(splat4(0.0), 1 - ch * ch));
    Wide4 u1 = load4(p1 + m) / rho, u2 = load4(p2 + m) / rho;
    Wide4 fromC = ch * u1 + sh * u2, fromS = ch * u2 - sh * u1, toC = ch * u1 - sh * u2, toS = ch * u2 + sh * u1;
    store4(fc + m, fromC), store4(fs + m, fromS), store4(tc + m, toC), store4(ts + m, toS);
    store4(lo + m, pseudoAngle4(fromC, fromS)), store4(hi + m, pseudoAngle4(toC, toS));
  }
}

// True when the stretch of crossing occluder m runs across direction e1
// (its end comes before its start in pseudo-angle).
bool acrossE1(const Occluders& o, std::uint32_t m) {
  return !(o.hi[m] > o.lo[m] || (o.hi[m] == o.lo[m] && o.cosHalf[m] >= 0));
}

// Stretch of crossing occluder m, split at direction e1 when it runs across it.
void addSpan(const Occluders& o, std::uint32_t m, std::vector<Span>& spans) {
  Dir2 from{o.fromC[m], o.fromS[m]}, to{o.toC[m], o.toS[m]};
  double lo = o.lo[m], hi = o.hi[m];
  if (!acrossE1(o, m)) {
    spans.push_back({lo, hi, from, to});
  } else {
    spans.push_back({lo, kFullTurn, from, Dir2{}});
    spans.push_back({0, hi, Dir2{}, to});
  }
}

// Bits of the 64 equal bins of pseudo-angle that lie wholly inside [lo, hi].
std::uint64_t binsWithin(double lo, double hi) {
  constexpr double kPerUnit = 64 / kFullTurn;
  int a = static_cast<int>(std::ceil(lo * kPerUnit)), b = static_cast<int>(std::floor(hi * kPerUnit));
  if (b <= a) return 0;
  std::uint64_t upTo = b >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << b) - 1;
  return upTo & ~((std::uint64_t{1} << a) - 1);
}

// True when the crossing stretches fill every bin: then they leave no gap at
// all, and the circle is buried without sorting them. A false answer proves nothing.
bool binsFilled(const Occluders& o) {
  std::uint64_t bins = 0;
  for (std::uint32_t m : o.crossing)
    bins |= acrossE1(o, m) ? binsWithin(o.lo[m], kFullTurn) | binsWithin(0, o.hi[m]) : binsWithin(o.lo[m], o.hi[m]);
  return bins == ~std::uint64_t{0};
}

// The uncovered stretches between sorted spans (gaps under 1e-9 of a turn's
// pseudo-angle are taken as closed), one stretch across direction e1 joined.
void gapsBetween(const std::vector<Span>& spans, std::vector<Span>& gaps) {
  gaps.clear();
  double reached = 0;
  Dir2 reachedDir;
  for (const Span& sp : spans) {
    if (sp.lo > reached + 1e-9) gaps.push_back({reached, sp.lo, reachedDir, sp.from});
    if (sp.hi > reached) reached = sp.hi, reachedDir = sp.to;
  }
  if (reached < kFullTurn - 1e-9) {
    if (!gaps.empty() && gaps.front().lo == 0) {  // one arc across direction e1
      Span& g = gaps.front();
      g = {reached, g.hi + kFullTurn, reachedDir, g.to};
    } else {
      gaps.push_back({reached, kFullTurn, reachedDir, Dir2{}});
    }
  }
}

// Stretches of circle c inside the occluders, sorted; false when the circle
// is covered all round.
SURF_INLINE bool coveredSpansScan(const Circle& c, Vec3 e1, Vec3 e2, Scratch& s) {
  Occluders& o = s.occ;
  s.spans.clear();
  o.holder = -1;
  if (meetTerms(c, e1, e2, o)) return false;
  stretches(o);
  if (binsFilled(o)) return false;
  for (std::uint32_t m : o.crossing) addSpan(o, m, s.spans);
  std::sort(s.spans.begin(), s.spans.end());
  return true;
}

SURF_AVX2 bool coveredSpansAvx2(const Circle& c, Vec3 e1, Vec3 e2, Scratch& s) {
  return coveredSpansScan(c, e1, e2, s);
}

bool coveredSpans(const Circle& c, Vec3 e1, Vec3 e2, Scratch& s) {
  return s.avx2 ? coveredSpansAvx2(c, e1, e2, s) : coveredSpansScan(c, e1, e2, s);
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

// Two unit directions in the plane of circle c, the frame its stretches are measured in.
void frameOf(const Circle& c, Vec3& e1, Vec3& e2) {
  e1 = cross(c.axis, std::fabs(c.axis.x) < 0.9 ? Vec3{1, 0, 0} : Vec3{0, 1, 0});
  e1 = (1 / norm(e1)) * e1;
  e2 = cross(c.axis, e1);
}

// The parts of circle c (frame e1, e2) outside every occluder; none when it is
// buried all round.
void exposedArcs(const Circle& c, Vec3 e1, Vec3 e2, Scratch& s, std::vector<Arc>& out) {
  if (!coveredSpans(c, e1, e2, s)) return;
  if (s.spans.empty()) {
    out.push_back(arcOf(c, e1, e2, Span{0, kFullTurn, {}, {}}, true));
    return;
  }
  gapsBetween(s.spans, s.gaps);
  for (const Span& g : s.gaps) out.push_back(arcOf(c, e1, e2, g, false));
}

// Neighbour centres and radii side by side, so the occluder tests of every
// circle of a sphere run as one vector loop; padded to whole chunks with
// zero-radius spheres far away.
void packNeighbours(const Balls& b, const std::vector<std::uint32_t>& ids, Scratch& s) {
  std::size_t n = ids.size(), padded = wholeFours(n);
  for (auto* v : {&s.nx, &s.ny, &s.nz}) v->assign(padded, kFarAway);
  s.nr.assign(padded, 0);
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
  Occluders& o = s.occ;
  o.reserve(n);
  std::size_t k = 0;
  for (std::size_t m = 0; m < n; ++m) {
    double ax = x[m] - c.centre.x, ay = y[m] - c.centre.y, az = z[m] - c.centre.z;
    double bx = x[m] - cj.x, by = y[m] - cj.y, bz = z[m] - cj.z;
    double reach = r[m] + c.radius, reachJ = r[m] + rj;
    bool hit = (ax * ax + ay * ay + az * az < reach * reach) & (bx * bx + by * by + bz * bz < reachJ * reachJ);
    // Written at every step, kept only when it counts: no branch to mispredict.
    o.x[k] = x[m], o.y[k] = y[m], o.z[k] = z[m], o.r[k] = r[m];
    o.from[k] = static_cast<std::uint32_t>(m);
    k += hit & (ids[m] != c.j);
  }
  o.count = k;
  o.pad();
}

// Whether neighbour m (as packed in s) is among the occluders of circle c and
// holds all of it, worked out with the very operations of occludersOf and
// meetTerms, so that it answers as the full test would.
bool holdsCircle(const Circle& c, Vec3 cj, double rj, Vec3 e1, Vec3 e2, std::uint32_t m, const Scratch& s) {
  double x = s.nx[m], y = s.ny[m], z = s.nz[m], r = s.nr[m];
  double ax = x - c.centre.x, ay = y - c.centre.y, az = z - c.centre.z;
  double bx = x - cj.x, by = y - cj.y, bz = z - cj.z;
  double reach = r + c.radius, reachJ = r + rj;
  if (!(ax * ax + ay * ay + az * az < reach * reach) || !(bx * bx + by * by + bz * bz < reachJ * reachJ))
    return false;
  double rr = c.radius * c.radius, twoR = 2 * c.radius;
  double p1 = ax * e1.x + ay * e1.y + az * e1.z, p2 = ax * e2.x + ay * e2.y + az * e2.z;
  double rho = std::sqrt(p1 * p1 + p2 * p2);
  double lhs = rr + (ax * ax + ay * ay + az * az) - r * r;
  return lhs < -twoR * rho;
}

void circlesOf(const Balls& b, std::uint32_t i, AtomFeatures& f, Scratch& s) {
  packNeighbours(b, f.neighbours, s);
  s.arcs.clear();
  s.open.clear();
  Circle c;
  // The neighbour that last held a whole circle of sphere i often holds the
  // next one too: trying it first settles most buried circles in one test.
  std::int64_t lastHolder = -1;
  for (std::uint32_t j : f.neighbours) {
    if (j < i || !meet(b, i, j, c)) continue;
    Vec3 e1, e2;
    frameOf(c, e1, e2);
    if (lastHolder >= 0) {
      auto m = static_cast<std::uint32_t>(lastHolder);
      if (f.neighbours[m] != j && holdsCircle(c, b.centre[j], b.radius[j], e1, e2, m, s)) continue;
    }
    occludersOf(c, b.centre[j], b.radius[j], f.neighbours, s);
    std::size_t before = s.arcs.size();
    exposedArcs(c, e1, e2, s, s.arcs);
    if (s.occ.holder >= 0) lastHolder = s.occ.holder;
    if (s.arcs.size() != before) s.open.push_back(j);
  }
  f.arcs.assign(s.arcs.begin(), s.arcs.end());
  f.open.assign(s.open.begin(), s.open.end());
}

// An exposed triple point of spheres i < j < k ends exposed arcs of circles
// (i, j) and (i, k), so only pairs of i's open partners are tried. Circle
// (j, k) is not required to be open: where four or more spheres meet at one
// point (a probe touching the four atoms of a square, the six of a regular
// ring) the circles across the figure touch that point only, are found
// buried all round, and the point would otherwise be lost.
void cornersOf(const Balls& b, std::uint32_t i, AtomFeatures& f) {
  const auto& open = f.open;
  for (std::size_t a = 0; a < open.size(); ++a)
    for (std::size_t c = a + 1; c < open.size(); ++c) {
      std::uint32_t j = open[a], k = open[c];
      Vec3 p[2];
      if (!triplePoints(b, i, j, k, p)) continue;
      for (const Vec3& q : p)
        if (!buriedBy(b, f.neighbours, q, j, k)) f.corners.push_back(q);
    }
}

// Start of each atom's range in a flat array, with the total at the end.
template <class Field>
std::vector<std::uint32_t> rangeStarts(const std::vector<AtomFeatures>& per, Field field) {
  std::vector<std::uint32_t> begin(per.size() + 1, 0);
  for (std::size_t i = 0; i < per.size(); ++i)
    begin[i + 1] = begin[i] + static_cast<std::uint32_t>((per[i].*field).size());
  return begin;
}

// Joins the per-atom lists into flat arrays; the copying (and with it the
// first touch of the arrays' pages) is shared out among the workers, each
// atom's lists freed as soon as they are copied.
ProbeFeatures flatten(std::vector<AtomFeatures>& per, int threads) {
  ProbeFeatures f;
  f.neighbourBegin = rangeStarts(per, &AtomFeatures::neighbours);
  f.arcBegin = rangeStarts(per, &AtomFeatures::arcs);
  f.cornerBegin = rangeStarts(per, &AtomFeatures::corners);
  f.neighbours = FlatArray<std::uint32_t>(f.neighbourBegin.back());
  f.faceCovers = FlatArray<Cover>(f.neighbourBegin.back());
  f.arcs = FlatArray<Arc>(f.arcBegin.back());
  f.corners = FlatArray<Vec3>(f.cornerBegin.back());
  // Runs of atoms, so that each worker first touches pages of its own.
  constexpr std::size_t kRun = 2048;
  parallelFor((per.size() + kRun - 1) / kRun, threads, [&](std::size_t run, int) {
    for (std::size_t i = run * kRun; i < std::min(per.size(), (run + 1) * kRun); ++i) {
      AtomFeatures& a = per[i];
      f.neighbours.place(f.neighbourBegin[i], a.neighbours.begin(), a.neighbours.end());
      f.faceCovers.place(f.neighbourBegin[i], a.faceCovers.begin(), a.faceCovers.end());
      f.arcs.place(f.arcBegin[i], a.arcs.begin(), a.arcs.end());
      f.corners.place(f.cornerBegin[i], a.corners.begin(), a.corners.end());
      a = AtomFeatures{};
    }
  });
  return f;
}

}  // namespace

bool triplePoints(const Balls& b, std::uint32_t i, std::uint32_t j, std::uint32_t k, Vec3 (&p)[2]) {
  Vec3 c1 = b.centre[i];
  Vec3 ex = b.centre[j] - c1;
  double d = norm(ex);
  if (d < 1e-9) return false;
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

double arcBoundDistance(const Arc& a, Vec3 p) { return norm(p - a.boundCentre) - a.boundRadius; }

ProbeFeatures buildProbeFeatures(const Balls& balls, const AtomIndex& index, int threads, Scans scans) {
  std::vector<AtomFeatures> per(balls.centre.size());
  std::vector<Scratch> scratch(static_cast<std::size_t>(std::max(threads, 1)));
  for (Scratch& s : scratch) s.avx2 = useAvx2Scans(scans);
  parallelFor(per.size(), threads, [&](std::size_t i, int w) {
    Scratch& s = scratch[static_cast<std::size_t>(w)];
    neighboursOf(balls, index, static_cast<std::uint32_t>(i), per[i], s);
    circlesOf(balls, static_cast<std::uint32_t>(i), per[i], s);
  });
  parallelFor(per.size(), threads,
              [&](std::size_t i, int) { cornersOf(balls, static_cast<std::uint32_t>(i), per[i]); });
  return flatten(per, threads);
}

}  // namespace surf
