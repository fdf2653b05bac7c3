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

// The accessors of a LINES primitive: points (three floats each, two a
// segment, kept alive by the caller) and the indices 0, 1, 2 ... that one
// of its readers needs, made as the chunk is written.
struct LineAccessors {
  int position, indices;
};
LineAccessors addLineAccessors(GltfDocument& document, const std::vector<float>& points);

}  // namespace molworld
