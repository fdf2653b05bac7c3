#pragma once
// Triangle soups made indexed: corners of the same position and normal
// become one vertex, and the triangles are ordered for the vertex cache
// (meshoptimizer's vertex remap and its FIFO vertex-cache optimisation).
#include <span>

#include "mesh/triangle_mesh.h"

namespace molworld {

// Welds corners (three a triangle, in order) that are equal bit for bit,
// then reorders the triangles for the vertex cache and the vertices by
// first use. Every triangle keeps its corners and their winding.
TriangleMesh weldCorners(std::span<const MeshVertex> corners);

}  // namespace molworld
