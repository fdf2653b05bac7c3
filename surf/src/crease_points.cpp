#include "crease_points.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "crease_geometry.h"
#include "cube_table.h"

namespace surf {
namespace {

// Field value up to which a point counts as on the union's surface.
constexpr double kOnSurface = 1e-9;
// Points of a circle tried when the one nearest a side lies out of the cube.
constexpr int kCircleSteps = 256;

MeshVertex onSphere(Vec3 p, const Balls& balls, std::uint32_t b) {
  Vec3 n = p - balls.centre[b];
  double l = norm(n);
  n = l > 0 ? (1 / l) * n : Vec3{1, 0, 0};
  return {p, {static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)}};
}

bool clearOfAdded(const CreaseScratch& s, Vec3 p, double m) {
  for (Vec3 q : s.added)
    if (norm2(p - q) < m * m) return false;
  return true;
}

// roomInside, or inside an empty face neighbour, nearer the face it shares
// with this cube than any other of its faces (only this cube puts points
// there), with room and clear of every point the cube added.
bool roomNear(const CreaseCube& cube, const CreaseScratch& s, Vec3 p) {
  if (roomInside(cube, s, p)) return true;
  double m = kCreaseMargin * cube.h;
  for (int f = 0; f < 6; ++f) {
    if (!(cube.emptyNeighbours >> f & 1)) continue;
    int axis = f >> 1, u = axis == 0 ? 1 : 0, v = axis == 2 ? 1 : 2;
    double face = coord(f & 1 ? cube.hi : cube.lo, axis), far = coord(f & 1 ? cube.above : cube.below, axis);
    double toFace = f & 1 ? coord(p, axis) - face : face - coord(p, axis);
    double toFar = f & 1 ? far - coord(p, axis) : coord(p, axis) - far;
    double sides = std::min({coord(p, u) - coord(cube.lo, u), coord(cube.hi, u) - coord(p, u),
                             coord(p, v) - coord(cube.lo, v), coord(cube.hi, v) - coord(p, v)});
    if (toFace < m || toFar - toFace < 2 * m || sides - toFace < std::sqrt(2.0) * m) continue;
    return clearOfAdded(s, p, m);
  }
  return false;
}

double cross2(Vec3 a, Vec3 b, int u, int v) { return coord(a, u) * coord(b, v) - coord(a, v) * coord(b, u); }

Vec3 cornerPos(const CreaseCube& cube, int c) {
  return {c & 1 ? cube.hi.x : cube.lo.x, c & 2 ? cube.hi.y : cube.lo.y, c & 4 ? cube.hi.z : cube.lo.z};
}

// True when the face's two inside corners are diagonal (each then cut off by
// a segment of its own).
bool diagonalFace(unsigned pattern, int face) {
  int axis = face >> 1, side = face & 1, u = axis == 0 ? 1 : 0, v = axis == 2 ? 1 : 2;
  auto in = [&](int bu, int bv) { return (pattern >> (side << axis | bu << u | bv << v) & 1) != 0; };
  return in(0, 0) == in(1, 1) && in(1, 0) == in(0, 1) && in(0, 0) != in(1, 0);
}

int sharedCorner(int ea, int eb) {
  for (int c : kEdgeCorners[ea])
    if (c == kEdgeCorners[eb][0] || c == kEdgeCorners[eb][1]) return c;
  return 0;
}

// Where the crease of balls lo < hi crosses face `face` between segment ends
// p and q (p before q in lexLess), if it does somewhere a vertex can go:
// strictly inside the face, clear of the chord p-q, on the inside corner's
// side of it where the face has two segments, and on the surface; of two
// such, the one nearer the chord's middle.
bool facePoint(const SurfaceField& field, const Balls& balls, const CreaseCube& cube, int face, int ep, int eq,
               Vec3 p, Vec3 q, std::uint32_t lo, std::uint32_t hi, Vec3& out) {
  int axis = face >> 1, u = axis == 0 ? 1 : 0, v = axis == 2 ? 1 : 2;
  double w = coord(face & 1 ? cube.hi : cube.lo, axis), m = kCreaseMargin * cube.h;
  Vec3 cand[2];
  int n = circleInPlane(balls, lo, hi, axis, w, cand);
  Vec3 chord = q - p, mid = 0.5 * (p + q);
  double len = std::sqrt(coord(chord, u) * coord(chord, u) + coord(chord, v) * coord(chord, v));
  bool diagonal = diagonalFace(cube.pattern, face);
  double cornerSide = diagonal ? cross2(chord, cornerPos(cube, sharedCorner(ep, eq)) - p, u, v) : 0;
  double best = std::numeric_limits<double>::infinity();
  for (int k = 0; k < n; ++k) {
    Vec3 c = cand[k];
    if (!(coord(c, u) > coord(cube.lo, u) + m && coord(c, u) < coord(cube.hi, u) - m &&
          coord(c, v) > coord(cube.lo, v) + m && coord(c, v) < coord(cube.hi, v) - m))
      continue;
    double side = cross2(chord, c - p, u, v);
    if (std::fabs(side) < m * len || (diagonal && (side > 0) != (cornerSide > 0))) continue;
    double d2 = norm2(c - mid);
    if (d2 >= best || !onSurface(field, cube, c)) continue;
    best = d2, out = c;
  }
  return best < std::numeric_limits<double>::infinity();
}

// Whether p lies inside one of the two cubes of `face`, nearer that face
// than any other of its faces, with room: a point placed off a face for its
// segment then keeps clear of everything made for any other face. Both cubes
// of the face see the same numbers.
bool nearFaceInside(const CreaseCube& cube, int face, Vec3 p) {
  int axis = face >> 1, u = axis == 0 ? 1 : 0, v = axis == 2 ? 1 : 2;
  double m = kCreaseMargin * cube.h;
  // The two cubes along the face's axis: [x0, x1] and [x1, x2], the face at x1.
  double x0 = face & 1 ? coord(cube.lo, axis) : coord(cube.below, axis);
  double x1 = face & 1 ? coord(cube.hi, axis) : coord(cube.lo, axis);
  double x2 = face & 1 ? coord(cube.above, axis) : coord(cube.hi, axis);
  double pa = coord(p, axis), toFace = std::fabs(pa - x1), toFar = pa < x1 ? pa - x0 : x2 - pa;
  double sides = std::min({coord(p, u) - coord(cube.lo, u), coord(cube.hi, u) - coord(p, u),
                           coord(p, v) - coord(cube.lo, v), coord(cube.hi, v) - coord(p, v)});
  return toFace >= m && toFar - toFace >= 2 * m && sides - toFace >= std::sqrt(2.0) * m;
}

// The point of the circle of balls pair[0] < pair[1] nearest the middle of
// p-q that `accept` takes and that has room in the cube (or an empty
// neighbour) on the surface: the exact nearest one, else (when `sweep`) the
// nearest such of kCircleSteps points round the circle within h of both ends.
template <class Accept>
bool circlePointNear(const SurfaceField& field, const Balls& balls, const CreaseCube& cube, const std::uint32_t* pair,
                     Vec3 p, Vec3 q, const CreaseScratch& s, bool sweep, Accept accept, Vec3& out) {
  CreaseCircle c;
  if (!creaseCircle(balls, pair[0], pair[1], c)) return false;
  if (nearestBetween(c, p, q, cube.h, kCreaseMargin * cube.h, out) && accept(out) && roomNear(cube, s, out) &&
      onSurface(field, cube, out))
    return true;
  if (!sweep) return false;
  Vec3 mid = 0.5 * (p + q);
  double best = cube.h * cube.h * 2;
  bool found = false;
  for (int k = 0; k < kCircleSteps; ++k) {
    Vec3 x = c.at(2 * 3.14159265358979323846 * k / kCircleSteps);
    double d = norm2(x - mid);
    if (d >= best || norm2(x - p) > cube.h * cube.h || norm2(x - q) > cube.h * cube.h) continue;
    if (!accept(x) || !roomNear(cube, s, x) || !onSurface(field, cube, x)) continue;
    best = d, out = x, found = true;
  }
  return found;
}

// Whether triangle abc, wound that way, faces the way of `outward`: a
// triangle filling a gap beside a side must not fold back over the surface.
bool facesOut(Vec3 a, Vec3 b, Vec3 c, Vec3 outward) { return dot(cross(b - a, c - a), outward) > 0; }

// The pair of balls a, b in ascending order.
std::array<std::uint32_t, 2> pairOf(std::uint32_t a, std::uint32_t b) { return {std::min(a, b), std::max(a, b)}; }

// A third ball c showing between the side's ends (their circle buried in it
// where it passes the side, or their spheres apart): the crease points of
// circles a-c and c-b near the side, in that order along it, the gap beside
// the side facing out.
bool throughThird(const SurfaceField& field, const Balls& balls, const CreaseCube& cube, std::uint32_t a,
                  std::uint32_t b, Vec3 p, Vec3 q, Vec3 outward, const CreaseScratch& s, std::uint32_t& c, Vec3& x1,
                  Vec3& x2) {
  Vec3 probe = 0.5 * (p + q);
  CreaseCircle ab;
  if (creaseCircle(balls, std::min(a, b), std::max(a, b), ab)) {
    Vec3 w = probe - ab.centre;
    w = w - dot(w, ab.axis) * ab.axis;
    if (norm(w) > 1e-9) probe = ab.centre + (ab.radius / norm(w)) * w;
  }
  Sample smp = field.eval(probe, *cube.region);
  c = smp.ball;
  if (smp.patch != Patch::Contact || c == a || c == b) return false;
  std::array<std::uint32_t, 2> ac = pairOf(a, c), cb = pairOf(b, c);
  auto any = [](Vec3) { return true; };
  return circlePointNear(field, balls, cube, ac.data(), p, q, s, true, any, x1) &&
         circlePointNear(field, balls, cube, cb.data(), p, q, s, true, any, x2) &&
         dot(x1 - p, q - p) < dot(x2 - p, q - p) && facesOut(p, q, x2, outward) && facesOut(p, x2, x1, outward);
}

}  // namespace

bool onSurface(const SurfaceField& field, const CreaseCube& cube, Vec3 p) {
  return field.eval(p, *cube.region).g <= kOnSurface;
}

bool roomInside(const CreaseCube& cube, const CreaseScratch& s, Vec3 p) {
  double m = kCreaseMargin * cube.h;
  for (int a = 0; a < 3; ++a)
    if (!(coord(p, a) > coord(cube.lo, a) + m && coord(p, a) < coord(cube.hi, a) - m)) return false;
  return clearOfAdded(s, p, m);
}

CreasePoint creaseAt(Vec3 p, std::span<const std::uint32_t> balls, const Balls& all, CreaseScratch& s,
                     BlockMesh& mesh) {
  CreasePoint c;
  c.balls = static_cast<int>(balls.size());
  for (std::size_t k = 0; k < balls.size(); ++k) {
    mesh.vertices.push_back(onSphere(p, all, balls[k]));
    s.setBall(mesh.vertices.size() - 1, balls[k]);
    c.ball[k] = balls[k], c.vertex[k] = static_cast<std::uint32_t>(mesh.vertices.size() - 1);
  }
  return c;
}

std::array<std::int32_t, 2> faceCrease(const SurfaceField& field, const Balls& balls, const CreaseCube& cube,
                                       int face, int ep, int eq, std::uint32_t ip, std::uint32_t iq, CreaseScratch& s,
                                       BlockMesh& mesh) {
  std::uint64_t key = std::uint64_t{std::min(ip, iq)} << 32 | std::max(ip, iq);
  auto found = s.faceCrease.find(key);
  if (found != s.faceCrease.end()) return found->second;
  std::array<std::uint32_t, 2> pair = pairOf(s.vertexBall[ip], s.vertexBall[iq]);
  Vec3 p = mesh.vertices[ip].pos, q = mesh.vertices[iq].pos, c;
  if (lexLess(q, p)) std::swap(p, q);
  // Where the circle crosses the face's plane outside the face, or not at
  // all, it runs close by: its point nearest the segment's middle is taken
  // when it lies near the face inside one of its cubes (faces of one segment).
  CreaseCircle circle;
  bool made = facePoint(field, balls, cube, face, ep, eq, p, q, pair[0], pair[1], c) ||
              (!diagonalFace(cube.pattern, face) && creaseCircle(balls, pair[0], pair[1], circle) &&
               nearestBetween(circle, p, q, cube.h, kCreaseMargin * cube.h, c) && nearFaceInside(cube, face, c) &&
               onSurface(field, cube, c));
  std::array<std::int32_t, 2> ids{-1, -1};
  if (made) {
    CreasePoint point = creaseAt(c, pair, balls, s, mesh);
    ids = {static_cast<std::int32_t>(point.vertex[0]), static_cast<std::int32_t>(point.vertex[1])};
  }
  s.faceCrease.emplace(key, ids);
  return ids;
}

long sideCrease(const SurfaceField& field, const Balls& balls, const CreaseCube& cube, std::uint32_t ip,
                std::uint32_t iq, const CreasePoint& atQ, CreaseScratch& s, BlockMesh& mesh) {
  std::uint32_t a = s.vertexBall[ip], b = s.vertexBall[iq];
  std::array<std::uint32_t, 2> pair = pairOf(a, b);
  const MeshVertex &vp = mesh.vertices[ip], &vq = mesh.vertices[iq];
  Vec3 p = vp.pos, q = vq.pos, x, x2;
  Vec3 outward{static_cast<double>(vp.normal[0]) + vq.normal[0], static_cast<double>(vp.normal[1]) + vq.normal[1],
               static_cast<double>(vp.normal[2]) + vq.normal[2]};
  auto out = [&](Vec3 at) { return facesOut(p, q, at, outward); };
  auto addCrease = [&](Vec3 at, std::array<std::uint32_t, 2> balls2) {
    s.added.push_back(at);
    s.creases.push_back(s.points.size());
    s.points.push_back(creaseAt(at, balls2, balls, s, mesh));
    return s.points.back();
  };
  if (circlePointNear(field, balls, cube, pair.data(), p, q, s, false, out, x)) {
    CreasePoint from = s.points.back();
    CreasePoint c = addCrease(x, pair);
    s.gaps.insert(s.gaps.end(), {from, atQ, c});
    return 0;
  }
  std::uint32_t third;
  if (throughThird(field, balls, cube, a, b, p, q, outward, s, third, x, x2) && roomNear(cube, s, x)) {
    s.added.push_back(x);
    bool room = roomNear(cube, s, x2);
    s.added.pop_back();
    if (room) {
      // The gap's corners are marked so that no polygon joins two of them again.
      unsigned mark = 1u << (s.gaps.size() / 3 % 32);
      s.points.back().gaps |= mark;
      CreasePoint from = s.points.back(), to = atQ;
      to.gaps |= mark;
      CreasePoint c1 = addCrease(x, pairOf(a, third)), c2 = addCrease(x2, pairOf(b, third));
      s.points[s.points.size() - 2].gaps |= mark, s.points.back().gaps |= mark;
      c1.gaps |= mark, c2.gaps |= mark;
      s.gaps.insert(s.gaps.end(), {from, to, c2, from, c2, c1});
      return mark;
    }
  }
  if (circlePointNear(field, balls, cube, pair.data(), p, q, s, true, out, x)) {
    CreasePoint from = s.points.back();
    CreasePoint c = addCrease(x, pair);
    s.gaps.insert(s.gaps.end(), {from, atQ, c});
    return 0;
  }
  return -1;
}

}  // namespace surf
