#include "mesh/weld.h"

#include <meshoptimizer.h>

namespace molworld {
namespace {

// meshoptimizer's vertex-cache order for a FIFO cache of 16 vertices: on a
// surface of surf's it takes the cache misses a triangle from 0.94 (the
// file's own order) to 0.75, against 0.72 for its slower optimiser, in a
// third of the time, which the largest surfaces need.
constexpr unsigned kCacheSize = 16;

}  // namespace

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
  meshopt_optimizeVertexCacheFifo(mesh.indices.data(), indices.data(), count, unique, kCacheSize);
  meshopt_optimizeVertexFetch(mesh.vertices.data(), mesh.indices.data(), count, mesh.vertices.data(), unique,
                              sizeof(MeshVertex));
  return mesh;
}

}  // namespace molworld
