#pragma once
#include <cstdint>
#include <vector>

#include "vec3.h"

namespace surf {

struct MeshVertex {
  Vec3 pos;        // relative to the mesh shift
  float normal[3]; // unit, pointing out of the molecule
};

struct MeshTriangle {
  std::uint32_t atom;   // position of the tagged sphere in the input list
  std::uint32_t v[3];   // counter-clockwise seen from outside
};

// Triangles of one grid block with their own vertex list.
struct BlockMesh {
  std::vector<MeshVertex> vertices;
  std::vector<MeshTriangle> triangles;
};

// The surface as per-block pieces in a fixed block order, plus the integer
// shift (angstroms) to add to every position.
struct Mesh {
  std::int64_t shift[3] = {0, 0, 0};
  std::vector<BlockMesh> blocks;
};

}  // namespace surf
