#pragma once
// The cartoon as triangles: one vertex array for every piece, each piece a
// closed surface of its own (every edge shared by exactly two of its
// triangles, wound counter-clockwise seen from outside).
#include <array>
#include <cstdint>
#include <vector>

#include "cartoon/vec3.h"

namespace molworld::cartoon {

enum class PieceKind : std::uint8_t {
  Backbone,   // one run of the trace: tube, ribbons and arrows in one surface
  BaseStick,  // the rod from the backbone to a base
  BaseSlab,   // the flat prism over a base's rings
};

// A piece owns a contiguous range of vertices and of triangles; its
// triangles index only its own vertices.
struct CartoonPiece {
  PieceKind kind = PieceKind::Backbone;
  std::uint32_t firstVertex = 0, vertexCount = 0;
  std::uint32_t firstTriangle = 0, triangleCount = 0;
};

struct CartoonMesh {
  std::vector<std::array<float, 3>> positions;
  std::vector<std::array<float, 3>> normals;  // unit length, one per position
  std::vector<std::int32_t> keys;             // the residue's key, one per position
  std::vector<std::uint32_t> indices;         // three per triangle
  std::vector<CartoonPiece> pieces;
};

// Appends one piece to a mesh: its vertices, then its triangles, then (on
// finish) its normals.
class PieceWriter {
 public:
  PieceWriter(CartoonMesh& mesh, PieceKind kind);
  // The new vertex's index within the piece.
  std::uint32_t addVertex(Vec3 position, std::int32_t key);
  // A triangle of three indices within the piece, counter-clockwise seen
  // from outside.
  void addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
  // The distance between two of the piece's vertices.
  double distance(std::uint32_t a, std::uint32_t b) const;
  // Gives every vertex the area-weighted mean of its triangles' normals, so
  // shading follows the surface actually built; never changes a position.
  void finish();

 private:
  CartoonMesh& mesh_;
  CartoonPiece piece_;
};

}  // namespace molworld::cartoon
