/*
 * Appends pieces to the shared arrays of a mesh. The constructor notes where the arrays end,
 * vertices and triangles are then added with indices local to the piece, and finish() computes the
 * normals and records the piece. A piece's ranges are contiguous only if one writer at a time
 * works on a mesh, from its construction to its finish().
 */
#include "cartoon/cartoon_mesh.h"

namespace molworld::cartoon {
namespace {

Vec3 toVec(const std::array<float, 3>& p) { return {p[0], p[1], p[2]}; }

}  // namespace

PieceWriter::PieceWriter(CartoonMesh& mesh, PieceKind kind) : mesh_(mesh) {
  piece_.kind = kind;
  piece_.firstVertex = static_cast<std::uint32_t>(mesh.positions.size());
  piece_.firstTriangle = static_cast<std::uint32_t>(mesh.indices.size() / 3);
}

std::uint32_t PieceWriter::addVertex(Vec3 position, std::int32_t key) {
  mesh_.positions.push_back(
      {static_cast<float>(position.x), static_cast<float>(position.y), static_cast<float>(position.z)});
  mesh_.keys.push_back(key);
  return piece_.vertexCount++;
}

void PieceWriter::addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  // Callers count from 0 in each piece, while the mesh stores indices into the whole array: local
  // vertex 2 of a piece starting at 100 is stored as 102.
  std::uint32_t base = piece_.firstVertex;
  mesh_.indices.insert(mesh_.indices.end(), {base + a, base + b, base + c});
  ++piece_.triangleCount;
}

// Measures the stored float positions, so it sees points that rounding has brought together.
double PieceWriter::distance(std::uint32_t a, std::uint32_t b) const {
  return length(toVec(mesh_.positions[piece_.firstVertex + a]) -
                toVec(mesh_.positions[piece_.firstVertex + b]));
}

void PieceWriter::finish() {
  std::vector<Vec3> sums(piece_.vertexCount);
  std::size_t first = std::size_t{piece_.firstTriangle} * 3;
  for (std::size_t i = first; i < mesh_.indices.size(); i += 3) {
    const std::uint32_t* corner = &mesh_.indices[i];
    Vec3 a = toVec(mesh_.positions[corner[0]]);
    Vec3 b = toVec(mesh_.positions[corner[1]]);
    Vec3 c = toVec(mesh_.positions[corner[2]]);
    // Left unnormalized so that large triangles weigh more; one without area adds nothing.
    Vec3 weighted = cross(b - a, c - a);  // twice the area, along the normal
    for (int k = 0; k < 3; ++k) sums[corner[k] - piece_.firstVertex] += weighted;
  }
  for (const Vec3& sum : sums) {
    // A vertex whose triangles cancel out (never on the shapes built here)
    // still gets a unit normal.
    Vec3 n = normalized(sum);
    if (length(n) == 0) n = {0, 0, 1};
    mesh_.normals.push_back({static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)});
  }
  mesh_.pieces.push_back(piece_);
}

}  // namespace molworld::cartoon
