#pragma once
// What a mesh test asks of a mesh's shape: open edges, Euler
// characteristic, faces wound against the outward direction, area.
#include "mesh/triangle_mesh.h"

namespace molworld {

struct MeshShape {
  std::size_t openEdges;        // directed edges whose reverse no face has
  int eulerCharacteristic;      // vertices - edges + faces, of the welded positions
  std::size_t inwardFaces;      // faces whose winding normal points to the centroid's side
  double area;
};

MeshShape meshShape(const TriangleMesh& mesh);

}  // namespace molworld
