#include "mesh/weld.h"

#include <meshoptimizer.h>

namespace molworld {

TriangleMesh weldCorners(std::span<const MeshVertex> corners) {
  TriangleMesh mesh;
  const std::size_t count = corners.size() - corners.size() % 3;
  if (count == 0) return mesh;
  std::vector<unsigned int> remap(count);
  std::size_t unique =
      meshopt_generateVertexRemap(remap.data(), nullptr, count, corners.data(), count, sizeof(MeshVertex));
  mesh.vertices.resize(unique);
  meshopt_remapVertexBuffer(mesh.vertices.data(), corners.data(), count, sizeof(MeshVertex), remap.data());
  std::vector<unsigned int> indices(count);
  meshopt_remapIndexBuffer(indices.data(), nullptr, count, remap.data());
  mesh.indices.resize(count);
  meshopt_optimizeVertexCache(mesh.indices.data(), indices.data(), count, unique);
  meshopt_optimizeVertexFetch(mesh.vertices.data(), mesh.indices.data(), count, mesh.vertices.data(), unique,
                              sizeof(MeshVertex));
  return mesh;
}

}  // namespace molworld
