#pragma once
// Meshes into a glTF document's binary chunk: positions and normals in one
// interleaved view, indices in another, as 16-bit numbers where they fit.
#include <cstdint>
#include <vector>

#include "gltf/gltf_document.h"
#include "mesh/triangle_mesh.h"

namespace molworld {

struct MeshAccessors {
  int position, normal, indices;
};

// The accessors of mesh, read from it when the chunk is written: the mesh
// must outlive the document.
MeshAccessors addMeshAccessors(GltfDocument& document, const TriangleMesh& mesh);

// A triangle primitive of those accessors in material.
Json trianglePrimitive(const MeshAccessors& accessors, int material);

// An index accessor of count indices, index(i) each, into a mesh of
// vertexCount vertices: 16-bit where they fit, else 32-bit; written as the
// chunk is.
int addIndexAccessor(GltfDocument& document, std::size_t count, std::size_t vertexCount,
                     std::function<std::uint32_t(std::size_t)> index);

// The bounds of count points of three floats, stride floats apart (0, 0, 0
// for none), as a POSITION accessor must state them.
void pointBounds(const float* first, std::size_t count, std::size_t stride, float (&min)[3], float (&max)[3]);

// The accessors of a LINES primitive: points (three floats each, two a
// segment, kept alive by the caller) and the indices 0, 1, 2 ... that one
// of its readers needs, made as the chunk is written.
struct LineAccessors {
  int position, indices;
};
LineAccessors addLineAccessors(GltfDocument& document, const std::vector<float>& points);

}  // namespace molworld
