#include "crease_regions.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "crease_geometry.h"
#include "crease_points.h"

namespace surf {
namespace {

// The ball most of the three corners lie on (the first such on ties).
std::uint32_t commonBall(const CreasePoint& a, const CreasePoint& b, const CreasePoint& c) {
  const CreasePoint* p[3] = {&a, &b, &c};
  std::uint32_t best = a.ball[0];
  int bestCount = 0;
  for (const CreasePoint* q : p)
    for (int k = 0; k < q->balls; ++k) {
      int count = hasBall(a, q->ball[k]) + hasBall(b, q->ball[k]) + hasBall(c, q->ball[k]);
      if (count > bestCount) best = q->ball[k], bestCount = count;
    }
  return best;
}

// Whether a diagonal from a to b could be made by another polygon too: when
// both lie in one cube face (a neighbour cube could join them there), both
// are crease points (another sphere's region may hold both) or both are
// corners of one gap filled beside a side.
bool shared(const CreasePoint& a, const CreasePoint& b) {
  return (a.faces & b.faces) != 0 || (a.balls > 1 && b.balls > 1) || (a.gaps & b.gaps) != 0;
}

// Whether triangle abc, as emitTriangle would make it on `side`, faces the
// way its corners' normals point: a triangle folded back over the surface
// does not.
bool facesOut(const CreasePoint& a, const CreasePoint& b, const CreasePoint& c, std::uint32_t side,
              const BlockMesh& mesh) {
  if (side == kAnySide) side = commonBall(a, b, c);
  const MeshVertex &va = mesh.vertices[vertexFor(a, side)], &vb = mesh.vertices[vertexFor(b, side)],
                   &vc = mesh.vertices[vertexFor(c, side)];
  Vec3 n{static_cast<double>(va.normal[0]) + vb.normal[0] + vc.normal[0],
         static_cast<double>(va.normal[1]) + vb.normal[1] + vc.normal[1],
         static_cast<double>(va.normal[2]) + vb.normal[2] + vc.normal[2]};
  return dot(cross(vb.pos - va.pos, vc.pos - va.pos), n) > 0;
}

// How many triangles of the fan of the polygon from corner k would fold back
// (see facesOut), or -1 when the fan would make a diagonal another polygon
// can make too.
int fanFolds(const std::vector<CreasePoint>& poly, std::size_t k, std::uint32_t side, const BlockMesh& mesh) {
  std::size_t n = poly.size();
  for (std::size_t j = 2; j + 1 < n; ++j)
    if (shared(poly[k], poly[(k + j) % n])) return -1;
  int folds = 0;
  for (std::size_t j = 1; j + 1 < n; ++j) folds += !facesOut(poly[k], poly[(k + j) % n], poly[(k + j + 1) % n], side, mesh);
  return folds;
}

int foldsIn(const std::vector<CreasePoint>& tris, std::size_t from, std::uint32_t side, const BlockMesh& mesh) {
  int folds = 0;
  for (std::size_t k = from; k + 2 < tris.size(); k += 3) folds += !facesOut(tris[k], tris[k + 1], tris[k + 2], side, mesh);
  return folds;
}

// Cuts off ears one by one, each new diagonal one no other polygon can
// make, ears that face out first; false, adding nothing, when that gets
// stuck or a corner comes twice.
bool clipEars(const std::vector<CreasePoint>& poly, std::uint32_t side, const BlockMesh& mesh,
              std::vector<CreasePoint>& out) {
  for (std::size_t a = 0; a < poly.size(); ++a)
    for (std::size_t b = a + 1; b < poly.size(); ++b)
      if (poly[a].vertex[0] == poly[b].vertex[0]) return false;
  std::vector<CreasePoint> left = poly;
  std::size_t made = out.size();
  while (left.size() > 3) {
    std::size_t n = left.size(), pick = n;
    for (std::size_t i = 0; i < n; ++i) {
      const CreasePoint &a = left[(i + n - 1) % n], &b = left[(i + 1) % n];
      if (shared(a, b)) continue;
      if (pick == n) pick = i;
      if (facesOut(a, left[i], b, side, mesh)) {
        pick = i;
        break;
      }
    }
    if (pick == n) return out.resize(made), false;
    emitTriangle(left[(pick + n - 1) % n], left[pick], left[(pick + 1) % n], side, out);
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(pick));
  }
  emitTriangle(left[0], left[1], left[2], side, out);
  return true;
}

// A corner inside the polygon: the mean of its corners pulled onto the
// surface by two Newton steps, with the normal of the sphere it lands on.
CreasePoint centrePoint(const SurfaceField& field, const CreaseCube& cube, const std::vector<CreasePoint>& poly,
                        CreaseScratch& s, BlockMesh& mesh) {
  Vec3 p{0, 0, 0};
  for (const CreasePoint& q : poly) p = p + (1.0 / static_cast<double>(poly.size())) * mesh.vertices[q.vertex[0]].pos;
  std::uint32_t ball = poly[0].ball[0];
  Vec3 n{1, 0, 0};
  for (int step = 0; step < 2; ++step) {
    Sample smp = field.eval(p, *cube.region);
    if (smp.patch != Patch::Contact) break;
    p = p + smp.g * smp.normal;
    n = smp.normal, ball = smp.ball;
  }
  mesh.vertices.push_back({p, {static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)}});
  s.setBall(mesh.vertices.size() - 1, ball);
  return edgePoint(static_cast<std::uint32_t>(mesh.vertices.size() - 1), ball, 0);
}

// A ball that the crease points at a and b and every corner between them
// share, or kAnySide.
std::uint32_t runBall(const std::vector<CreasePoint>& pts, std::size_t a, std::size_t b) {
  std::size_t n = pts.size();
  for (int k = 0; k < pts[a].balls; ++k) {
    std::uint32_t ball = pts[a].ball[k];
    bool all = hasBall(pts[b], ball);
    for (std::size_t j = (a + 1) % n; j != b && all; j = (j + 1) % n) all = hasBall(pts[j], ball);
    if (all) return ball;
  }
  return kAnySide;
}

// A node of a polygon's crease graph: a crease point on its boundary or a
// point where three spheres meet inside the cube, with the circles it lies
// on and, per circle, the node (and its circle slot) at the other end of
// the crease from it.
struct CreaseNode {
  CreasePoint point;
  Vec3 pos;
  int start = -1;  // boundary nodes: the run of the polygon that begins here
  int circles = 0;
  std::uint32_t pair[3][2] = {};
  int partner[3] = {-1, -1, -1}, partnerSlot[3] = {-1, -1, -1};
};

bool onCircle(const CreaseNode& n, int slot, std::uint32_t lo, std::uint32_t hi) {
  return n.pair[slot][0] == lo && n.pair[slot][1] == hi;
}

// Points where three of the polygon's spheres meet inside the cube, for
// every three of which two circles reach the polygon's boundary.
void tripleNodes(const SurfaceField& field, const Balls& balls, const CreaseCube& cube,
                 const std::vector<std::uint32_t>& spheres, CreaseScratch& s, BlockMesh& mesh,
                 std::vector<CreaseNode>& nodes) {
  std::size_t boundary = nodes.size();
  auto reaches = [&](std::uint32_t x, std::uint32_t y) {
    for (std::size_t k = 0; k < boundary; ++k)
      if (onCircle(nodes[k], 0, x, y)) return 1;
    return 0;
  };
  for (std::size_t a = 0; a < spheres.size(); ++a)
    for (std::size_t b = a + 1; b < spheres.size(); ++b)
      for (std::size_t c = b + 1; c < spheres.size(); ++c) {
        std::uint32_t x = spheres[a], y = spheres[b], z = spheres[c];  // ascending
        if (reaches(x, y) + reaches(y, z) + reaches(x, z) < 2) continue;
        Vec3 cand[2];
        if (!triplePoints(balls, x, y, z, cand)) continue;
        for (const Vec3& p : cand) {
          if (!roomInside(cube, s, p) || !onSurface(field, cube, p)) continue;
          s.added.push_back(p);
          CreaseNode n;
          std::uint32_t three[3] = {x, y, z};
          n.point = creaseAt(p, three, balls, s, mesh);
          n.pos = p;
          n.circles = 3;
          std::uint32_t pairs[3][2] = {{x, y}, {y, z}, {x, z}};
          for (int k = 0; k < 3; ++k) n.pair[k][0] = pairs[k][0], n.pair[k][1] = pairs[k][1];
          nodes.push_back(n);
        }
      }
}

// Joins the nodes of each circle in pairs along the crease: an even number
// of them, sorted round the circle, each joined to the next one across a
// stretch of the circle that lies inside the cube and on the surface.
bool joinAlongCircles(const SurfaceField& field, const Balls& balls, const CreaseCube& cube,
                      std::vector<CreaseNode>& nodes) {
  struct OnCircle {
    double angle;
    int node, slot;
  };
  std::vector<OnCircle> on;
  for (std::size_t n = 0; n < nodes.size(); ++n)
    for (int k = 0; k < nodes[n].circles; ++k) {
      if (nodes[n].partner[k] >= 0) continue;
      std::uint32_t lo = nodes[n].pair[k][0], hi = nodes[n].pair[k][1];
      CreaseCircle circle;
      if (!creaseCircle(balls, lo, hi, circle)) return false;
      on.clear();
      for (std::size_t m = 0; m < nodes.size(); ++m)
        for (int j = 0; j < nodes[m].circles; ++j)
          if (onCircle(nodes[m], j, lo, hi)) on.push_back({circle.angleOf(nodes[m].pos), static_cast<int>(m), j});
      if (on.size() % 2 != 0) return false;
      std::sort(on.begin(), on.end(), [](const OnCircle& a, const OnCircle& b) { return a.angle < b.angle; });
      std::size_t phase = 0;
      if (on.size() > 2) {
        Vec3 p = circle.at(0.5 * (on[0].angle + on[1].angle));
        bool inside = true;
        for (int a = 0; a < 3; ++a) inside = inside && coord(p, a) > coord(cube.lo, a) && coord(p, a) < coord(cube.hi, a);
        phase = inside && onSurface(field, cube, p) ? 0 : 1;
      }
      for (std::size_t j = phase; j < on.size() + phase; j += 2) {
        const OnCircle &a = on[j % on.size()], &b = on[(j + 1) % on.size()];
        nodes[a.node].partner[a.slot] = b.node, nodes[a.node].partnerSlot[a.slot] = b.slot;
        nodes[b.node].partner[b.slot] = a.node, nodes[b.node].partnerSlot[b.slot] = a.slot;
      }
    }
  return true;
}

// Walks the regions of a polygon's crease graph; see cutAlongCreases.
class RegionTracer {
 public:
  RegionTracer(std::vector<CreaseNode>& nodes, std::vector<CreasePoint>& region)
      : nodes_(nodes), region_(region), used_(nodes.size(), {kAnySide, kAnySide, kAnySide}) {}

  // Along the crease from (node, slot), turning at each point where three
  // spheres meet onto the other crease of `ball` there, up to a boundary node
  // or back to `stop`, the nodes passed appended to the region; returns where
  // it ended, or -1 on a crease already gone along or one with no other end.
  int walk(int node, int slot, std::uint32_t ball, int stop) {
    for (std::size_t hops = 0; hops <= nodes_.size(); ++hops) {
      region_.push_back(nodes_[node].point);
      if (used_[node][slot] != kAnySide || nodes_[node].partner[slot] < 0) return -1;
      used_[node][slot] = ball;
      int next = nodes_[node].partner[slot];
      slot = nodes_[node].partnerSlot[slot], node = next;
      if (nodes_[node].start >= 0 || node == stop) return node;
      int turn = -1;
      for (int k = 0; k < nodes_[node].circles; ++k)
        if (k != slot && (nodes_[node].pair[k][0] == ball || nodes_[node].pair[k][1] == ball)) turn = k;
      if (turn < 0) return -1;
      slot = turn;
    }
    return -1;
  }

  // The ball whose region went along node n's crease k away from n, or kAnySide.
  std::uint32_t usedBy(std::size_t n, int k) const { return used_[n][static_cast<std::size_t>(k)]; }

  bool allUsed() const {
    for (std::size_t n = 0; n < nodes_.size(); ++n)
      for (int k = 0; k < nodes_[n].circles; ++k)
        if (usedBy(n, k) == kAnySide) return false;
    return true;
  }

 private:
  std::vector<CreaseNode>& nodes_;
  std::vector<CreasePoint>& region_;
  std::vector<std::array<std::uint32_t, 3>> used_;
};

}  // namespace

void emitTriangle(const CreasePoint& a, const CreasePoint& b, const CreasePoint& c, std::uint32_t side,
                  std::vector<CreasePoint>& out) {
  if (side == kAnySide) side = commonBall(a, b, c);
  for (const CreasePoint* p : {&a, &b, &c}) {
    CreasePoint q = *p;
    q.vertex[0] = vertexFor(*p, side), q.ball[0] = hasBall(*p, side) ? side : p->ball[0];
    if (p->balls > 1) {  // its other balls after the one it is used with
      int k = 1;
      for (int j = 0; j < p->balls; ++j)
        if (p->ball[j] != q.ball[0]) q.ball[k] = p->ball[j], q.vertex[k++] = p->vertex[j];
    }
    out.push_back(q);
  }
}

void triangulate(const SurfaceField& field, const CreaseCube& cube, const std::vector<CreasePoint>& poly,
                 std::uint32_t side, CreaseScratch& s, BlockMesh& mesh, std::vector<CreasePoint>& out) {
  std::size_t n = poly.size(), made = out.size();
  int best = -1;  // folds of the best fan from a corner
  std::size_t apex = 0;
  for (std::size_t k = 0; k < n && best != 0; ++k) {
    int folds = fanFolds(poly, k, side, mesh);
    if (folds >= 0 && (best < 0 || folds < best)) best = folds, apex = k;
  }
  // Where every such fan folds: the ears, or a fan round a centre point with
  // room in the cube, when that folds less.
  if (best != 0 && clipEars(poly, side, mesh, out)) {
    if (best < 0 || foldsIn(out, made, side, mesh) < best) return;
    out.resize(made);
  }
  if (best != 0) {
    CreasePoint mid = centrePoint(field, cube, poly, s, mesh);
    bool room = best < 0 || roomInside(cube, s, mesh.vertices[mid.vertex[0]].pos);
    s.added.push_back(mesh.vertices[mid.vertex[0]].pos);
    if (room) {
      for (std::size_t j = 0; j < n; ++j) emitTriangle(mid, poly[j], poly[(j + 1) % n], side, out);
      if (best < 0 || foldsIn(out, made, side, mesh) < best) return;
      out.resize(made);
    }
  }
  for (std::size_t j = 1; j + 1 < n; ++j) emitTriangle(poly[apex], poly[(apex + j) % n], poly[(apex + j + 1) % n], side, out);
}

bool cutAlongCreases(const SurfaceField& field, const Balls& balls, const CreaseCube& cube,
                     const std::vector<CreasePoint>& pts, const std::vector<std::size_t>& at, CreaseScratch& s,
                     BlockMesh& mesh, std::vector<CreasePoint>& out) {
  std::size_t runs = at.size();
  if (runs < 2) return false;
  std::vector<std::uint32_t> side(runs), spheres;
  std::vector<CreaseNode> nodes(runs);
  for (std::size_t i = 0; i < runs; ++i) {
    if ((side[i] = runBall(pts, at[i], at[(i + 1) % runs])) == kAnySide) return false;
    spheres.push_back(side[i]);
    CreaseNode& n = nodes[i];
    n.point = pts[at[i]];
    n.pos = mesh.vertices[n.point.vertex[0]].pos;
    n.start = static_cast<int>(i);
    n.circles = 1;
    n.pair[0][0] = n.point.ball[0], n.pair[0][1] = n.point.ball[1];
  }
  std::sort(spheres.begin(), spheres.end());
  spheres.erase(std::unique(spheres.begin(), spheres.end()), spheres.end());
  if (spheres.size() > 6) return false;
  tripleNodes(field, balls, cube, spheres, s, mesh, nodes);
  if (!joinAlongCircles(field, balls, cube, nodes)) return false;
  std::size_t made = out.size();
  std::vector<CreasePoint> region;
  RegionTracer tracer(nodes, region);
  std::vector<char> done(runs, 0);
  for (std::size_t first = 0; first < runs; ++first) {
    if (done[first]) continue;
    std::uint32_t ball = side[first];
    region.clear();
    for (std::size_t run = first;;) {
      if (done[run]) return out.resize(made), false;
      done[run] = 1;
      std::size_t end = (run + 1) % runs;
      for (std::size_t k = at[run]; k != at[end]; k = (k + 1) % pts.size()) region.push_back(pts[k]);
      int node = tracer.walk(static_cast<int>(end), 0, ball, -1);
      if (node < 0 || side[static_cast<std::size_t>(nodes[node].start)] != ball) return out.resize(made), false;
      run = static_cast<std::size_t>(nodes[node].start);
      if (run == first) break;
    }
    if (region.size() >= 3) triangulate(field, cube, region, ball, s, mesh, out);
  }
  // Patches bounded by creases alone, between points where three spheres
  // meet: a crease gone along one way only is gone along the other way by
  // the region of its circle's other sphere.
  for (bool more = true; more;) {
    more = false;
    for (std::size_t u = runs; u < nodes.size(); ++u)
      for (int k = 0; k < nodes[u].circles; ++k) {
        int v = nodes[u].partner[k];
        if (tracer.usedBy(u, k) != kAnySide || v < 0) continue;
        std::uint32_t other = tracer.usedBy(static_cast<std::size_t>(v), nodes[u].partnerSlot[k]);
        if (other == kAnySide) continue;
        std::uint32_t ball = nodes[u].pair[k][0] == other ? nodes[u].pair[k][1] : nodes[u].pair[k][0];
        region.clear();
        int start = static_cast<int>(u);
        if (tracer.walk(start, k, ball, start) != start) return out.resize(made), false;
        if (region.size() >= 3) triangulate(field, cube, region, ball, s, mesh, out);
        more = true;
      }
  }
  if (!tracer.allUsed()) return out.resize(made), false;
  return true;
}

}  // namespace surf
