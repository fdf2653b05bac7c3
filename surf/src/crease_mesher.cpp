/*
 * Turns one cube polygon into triangles that follow the creases between spheres. Sides whose ends
 * lie on different balls first gain crease points; the outline is then cut along its creases, or
 * triangulated as a whole when that fails. CreaseScratch carries the state between calls: the ball
 * under each vertex, the positions taken in this cube, and the triangles, which are replaced at
 * the next polygon.
 */
#include "crease_mesher.h"

#include <algorithm>
#include <bit>

#include "crease_points.h"
#include "crease_regions.h"
#include "cube_table.h"

namespace surf {
namespace {

// The cube face that edges ea and eb of one polygon side lie on.
int faceOf(int ea, int eb) { return std::countr_zero(edgeFaces(ea) & edgeFaces(eb)); }

// The polygon's corners with a crease point on each side of different
// spheres where one can be placed, into s.points and s.creases, the gaps
// beside sides whose crease points are off them into s.gaps.
void collectCorners(const SurfaceField& field, const Balls& balls, const CreaseCube& cube,
                    std::span<const std::uint8_t> edges, std::span<const std::uint32_t> ids, CreaseScratch& s,
                    BlockMesh& mesh) {
  s.points.clear();
  s.creases.clear();
  s.gaps.clear();
  std::size_t n = ids.size();
  unsigned firstMark = 0, carry = 0;  // a gap's mark for the first corner, for the next one
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t j = (i + 1) % n;
    s.points.push_back(edgePoint(ids[i], s.vertexBall[ids[i]], edgeFaces(edges[i])));
    s.points.back().gaps |= carry;
    carry = 0;
    std::uint32_t here = s.vertexBall[ids[i]], next = s.vertexBall[ids[j]];
    if (next == here) continue;
    // Two edges on faces {1, 4} and {2, 4} have masks 18 and 20; their common bit is 16, so the
    // side lies on face 4.
    int face = faceOf(edges[i], edges[j]);
    std::array<std::int32_t, 2> made = faceCrease(field, balls, cube, face, edges[i], edges[j], ids[i], ids[j], s, mesh);
    if (made[0] < 0) {
      long mark = sideCrease(field, balls, cube, ids[i], ids[j], edgePoint(ids[j], next, edgeFaces(edges[j])), s, mesh);
      // Corner j is not in s.points yet, so its mark waits in carry; on the closing side j is 0,
      // already pushed, and the mark waits in firstMark until the loop ends.
      if (mark > 0) (j == 0 ? firstMark : carry) |= static_cast<unsigned>(mark);
      continue;
    }
    CreasePoint c;
    c.balls = 2;
    // Ascending ball order matches the pair from faceCrease, which holds the lower ball's vertex
    // first.
    c.ball[0] = std::min(here, next), c.ball[1] = std::max(here, next);
    c.vertex[0] = static_cast<std::uint32_t>(made[0]), c.vertex[1] = static_cast<std::uint32_t>(made[1]);
    c.faces = 1u << face;
    s.added.push_back(mesh.vertices[c.vertex[0]].pos);
    s.creases.push_back(s.points.size());
    s.points.push_back(c);
  }
  s.points[0].gaps |= firstMark;
}

}  // namespace

// Only positions are noted here; collectCorners asks faceCrease for the same sides again when the
// polygon is meshed.
void addFaceCreases(const SurfaceField& field, const Balls& balls, const CreaseCube& cube,
                    std::span<const std::uint8_t> edges, std::span<const std::uint32_t> ids, CreaseScratch& s,
                    BlockMesh& mesh) {
  std::size_t n = ids.size();
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t j = (i + 1) % n;
    if (s.vertexBall[ids[i]] == s.vertexBall[ids[j]]) continue;
    std::array<std::int32_t, 2> made =
        faceCrease(field, balls, cube, faceOf(edges[i], edges[j]), edges[i], edges[j], ids[i], ids[j], s, mesh);
    if (made[0] >= 0) s.added.push_back(mesh.vertices[static_cast<std::size_t>(made[0])].pos);
  }
}

void meshAlongCreases(const SurfaceField& field, const Balls& balls, const CreaseCube& cube,
                      std::span<const std::uint8_t> edges, std::span<const std::uint32_t> ids, CreaseScratch& s,
                      BlockMesh& mesh) {
  collectCorners(field, balls, cube, edges, ids, s, mesh);
  std::vector<CreasePoint>& pieces = s.pieces;
  pieces.clear();
  for (std::size_t k = 0; k < s.gaps.size(); k += 3) emitTriangle(s.gaps[k], s.gaps[k + 1], s.gaps[k + 2], kAnySide, pieces);
  // Remembers where the gap triangles end, so that a failed cut can drop its partial pieces and
  // keep them.
  std::size_t gapPieces = pieces.size();
  if (!cutAlongCreases(field, balls, cube, s.points, s.creases, s, mesh, pieces)) {
    pieces.resize(gapPieces);
    triangulate(field, cube, s.points, kAnySide, s, mesh, pieces);
  }
  s.triangles.clear();
  // Three corners make one triangle, and only slot 0 of each is read, so a piece must already hold
  // its chosen vertex there.
  for (std::size_t k = 0; k < pieces.size(); k += 3)
    s.triangles.push_back({pieces[k].vertex[0], pieces[k + 1].vertex[0], pieces[k + 2].vertex[0]});
}

}  // namespace surf
