/*
 * Measures each piece of a cartoon mesh as a surface of its own and turns the figures into test
 * expectations. report walks a piece's triangles once, adding up area, volume and directed edges,
 * then goes over the edges and the piece's normals. expectSoundPieces first checks that the arrays
 * agree and that the pieces tile them, and then judges the reports.
 */
#include "support/mesh_invariants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <unordered_map>

namespace molworld::testing {
namespace {

using cartoon::CartoonMesh;
using cartoon::CartoonPiece;

struct P {
  double x, y, z;
};
P at(const std::array<float, 3>& a) { return {a[0], a[1], a[2]}; }
P sub(P a, P b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P crossOf(P a, P b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dotOf(P a, P b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

PieceReport report(const CartoonMesh& mesh, const CartoonPiece& piece) {
  PieceReport r;
  r.vertices = piece.vertexCount;
  r.triangles = piece.triangleCount;
  std::unordered_map<std::uint64_t, int> directed;
  // Coordinates are taken relative to the piece's first vertex. A closed surface's volume does not
  // depend on this choice, and small numbers lose less to rounding than those of a piece far from
  // the origin.
  P origin = at(mesh.positions[piece.firstVertex]);
  for (std::uint32_t t = piece.firstTriangle; t < piece.firstTriangle + piece.triangleCount; ++t) {
    const std::uint32_t* c = &mesh.indices[3 * std::size_t{t}];
    bool inside = true;
    for (int k = 0; k < 3; ++k)
      inside = inside && c[k] >= piece.firstVertex && c[k] < piece.firstVertex + piece.vertexCount;
    // A skipped triangle contributes no edges either, so its neighbours' edges can also turn up as
    // unpaired.
    if (!inside) {
      ++r.outsideIndices;
      continue;
    }
    P a = sub(at(mesh.positions[c[0]]), origin), b = sub(at(mesh.positions[c[1]]), origin),
      d = sub(at(mesh.positions[c[2]]), origin);
    P face = crossOf(sub(b, a), sub(d, a));
    double twiceArea = std::sqrt(dotOf(face, face));
    r.area += twiceArea / 2;
    // The signed volume of the tetrahedron from the origin to this face; over a closed surface the
    // parts outside cancel.
    r.volume += dotOf(a, crossOf(b, d)) / 6;
    if (twiceArea < 1e-7) ++r.degenerate;
    P normalSum{0, 0, 0};
    for (int k = 0; k < 3; ++k) {
      P n = at(mesh.normals[c[k]]);
      normalSum = {normalSum.x + n.x, normalSum.y + n.y, normalSum.z + n.z};
      // The key holds the start vertex in its high half and the end vertex in its low half.
      ++directed[(std::uint64_t{c[k]} << 32) | c[(k + 1) % 3]];
    }
    // The three corner normals are judged by their sum, so one stray normal can be outweighed by
    // the other two.
    if (dotOf(normalSum, face) <= 0) ++r.normalsAgainstFaces;
  }
  for (const auto& [edge, count] : directed) {
    // Swapping the halves reverses the edge: 3 to 7 becomes 7 to 3.
    std::uint64_t back = (edge << 32) | (edge >> 32);
    auto other = directed.find(back);
    int reverse = other == directed.end() ? 0 : other->second;
    // Counts directed edges, so one triangle missing from a closed piece adds three.
    if (count != 1 || reverse != 1) ++r.unpairedEdges;
    // Where both directions exist, only the smaller key counts, so 3 to 7 and 7 to 3 make one
    // edge. An edge without its reverse counts by itself.
    if (reverse == 0 || edge < back) ++r.edges;
  }
  for (std::uint32_t v = piece.firstVertex; v < piece.firstVertex + piece.vertexCount; ++v) {
    P n = at(mesh.normals[v]);
    if (std::fabs(std::sqrt(dotOf(n, n)) - 1) > 1e-5) ++r.badNormals;
  }
  return r;
}

}  // namespace

std::vector<PieceReport> pieceReports(const CartoonMesh& mesh) {
  std::vector<PieceReport> reports;
  for (const CartoonPiece& piece : mesh.pieces) reports.push_back(report(mesh, piece));
  return reports;
}

void expectSoundPieces(const CartoonMesh& mesh, std::int32_t minKey, std::int32_t maxKey, Folds folds) {
  // ASSERT leaves the function at a failure, which matters here because report indexes normals by
  // vertex number. The EXPECTs below go on, so one run shows every kind of failure.
  ASSERT_FALSE(mesh.pieces.empty());
  ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
  ASSERT_EQ(mesh.keys.size(), mesh.positions.size());
  std::uint32_t vertices = 0, triangles = 0;
  for (const CartoonPiece& piece : mesh.pieces) {
    // Each piece must start where the previous ones end; the running totals leave no room for gaps
    // or overlaps.
    EXPECT_EQ(piece.firstVertex, vertices);
    EXPECT_EQ(piece.firstTriangle, triangles);
    vertices += piece.vertexCount;
    triangles += piece.triangleCount;
  }
  EXPECT_EQ(vertices, mesh.positions.size());
  EXPECT_EQ(std::size_t{triangles} * 3, mesh.indices.size());
  std::vector<PieceReport> reports = pieceReports(mesh);
  for (std::size_t i = 0; i < reports.size(); ++i) {
    const PieceReport& r = reports[i];
    SCOPED_TRACE("piece " + std::to_string(i) + " of " + std::to_string(reports.size()));
    EXPECT_EQ(r.outsideIndices, 0);
    EXPECT_EQ(r.unpairedEdges, 0);
    // 2 is the value of a sphere-like surface; a closed tube with a hole through it would give 0.
    EXPECT_EQ(r.euler(), 2);
    EXPECT_EQ(r.degenerate, 0);
    EXPECT_EQ(r.badNormals, 0);
    if (folds == Folds::None) {
      EXPECT_EQ(r.normalsAgainstFaces, 0);
    }
    EXPECT_GT(r.volume, 0);
  }
  long keysOutside = 0;
  // Counted first and expected once, so many bad keys make one failure message.
  for (std::int32_t key : mesh.keys) keysOutside += key < minKey || key > maxKey;
  EXPECT_EQ(keysOutside, 0);
}

}  // namespace molworld::testing
