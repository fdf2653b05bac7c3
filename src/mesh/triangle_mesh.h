#pragma once
// An indexed triangle mesh with a normal at each vertex, counter-clockwise
// seen from the side its normals point to.
#include <cstdint>
#include <vector>

namespace molworld {

struct MeshVertex {
  float position[3];
  float normal[3];
};
static_assert(sizeof(MeshVertex) == 24, "vertices are written as they lie in memory");

struct TriangleMesh {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // three a triangle

  std::size_t triangleCount() const { return indices.size() / 3; }
};

}  // namespace molworld
