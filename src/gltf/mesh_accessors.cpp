/*
 * Registers triangle meshes and line points as glTF views and accessors. Sizes, bounds and index
 * widths are settled when a function is called, but the bytes are produced by callbacks that read
 * the caller's vectors through raw pointers once the chunk is written, so those vectors must not
 * be resized or changed in between. Meshes and lines go through the same bounds and index helpers,
 * and trianglePrimitive turns the resulting accessor numbers into JSON.
 */
#include "gltf/mesh_accessors.h"

#include <algorithm>
#include <limits>

namespace molworld {
namespace {

// Indices per piece: 16,384, so the buffer stays at 64 KiB for 32-bit numbers however large the
// mesh is.
constexpr std::size_t kPiece = 1 << 14;

// glTF reserves the largest value of an index type (primitive restart).
bool shortIndices(std::size_t vertexCount) { return vertexCount < std::numeric_limits<std::uint16_t>::max(); }

// Writes index(i) for i in [0, count), as 16- or 32-bit numbers, a piece at a time.
template <class Index>
void writeIndices(OutputSink& out, std::size_t count, bool asShort, Index index) {
  // Only the vector of the chosen width grows; it is reused from piece to piece.
  std::vector<std::uint16_t> shorts;
  std::vector<std::uint32_t> longs;
  for (std::size_t at = 0; at < count; at += kPiece) {
    // The last piece may be short: 20,000 indices go out as 16,384 and then 3,616.
    std::size_t n = std::min(kPiece, count - at);
    if (asShort) {
      shorts.resize(n);
      for (std::size_t i = 0; i < n; ++i) shorts[i] = static_cast<std::uint16_t>(index(at + i));
      out.writeBytes(shorts.data(), n * sizeof(std::uint16_t));
    } else {
      longs.resize(n);
      for (std::size_t i = 0; i < n; ++i) longs[i] = index(at + i);
      out.writeBytes(longs.data(), n * sizeof(std::uint32_t));
    }
  }
}

}  // namespace

int addIndexAccessor(GltfDocument& document, std::size_t count, std::size_t vertexCount,
                     std::function<std::uint32_t(std::size_t)> index) {
  // Up to 65,534 vertices take 16-bit indices; from 65,535 on they take 32 bits, so the reserved
  // 65,535 cannot turn up as an index.
  bool asShort = shortIndices(vertexCount);
  std::size_t size = asShort ? sizeof(std::uint16_t) : sizeof(std::uint32_t);
  // The length given here must equal what writeIndices puts out, so both follow from the same
  // count and asShort. The callback holds its own copy of index because it runs after this
  // function has returned.
  int view = document.addView(
      count * size, [count, asShort, index](OutputSink& out) { writeIndices(out, count, asShort, index); },
      kElementArrayBuffer);
  return document.addAccessor(view, 0, asShort ? kUnsignedShort : kUnsignedInt, count, "SCALAR");
}

void pointBounds(const float* first, std::size_t count, std::size_t stride, float (&min)[3], float (&max)[3]) {
  // Starting from the first point rather than from zero keeps the origin out of the bounds of a
  // mesh that lies away from it. With no points, first is not read and may be null.
  for (int k = 0; k < 3; ++k) min[k] = max[k] = count > 0 ? first[k] : 0.0f;
  for (std::size_t i = 0; i < count; ++i)
    for (int k = 0; k < 3; ++k) {
      min[k] = std::min(min[k], first[i * stride + k]);
      max[k] = std::max(max[k], first[i * stride + k]);
    }
}

MeshAccessors addMeshAccessors(GltfDocument& document, const TriangleMesh& mesh) {
  const std::size_t count = mesh.vertices.size();
  const MeshVertex* vertices = mesh.vertices.data();
  int view = document.addView(
      count * sizeof(MeshVertex), [vertices, count](OutputSink& out) { out.writeBytes(vertices, count * sizeof(MeshVertex)); },
      kArrayBuffer, sizeof(MeshVertex));
  float min[3], max[3];
  // The stride is counted in floats here, 24 / 4 = 6, whereas the view above takes it in bytes.
  pointBounds(count > 0 ? vertices[0].position : nullptr, count, sizeof(MeshVertex) / sizeof(float), min, max);
  MeshAccessors accessors;
  accessors.position = document.addAccessor(view, 0, kFloat, count, "VEC3", min, max);
  // Normals share the view of the positions: they begin 12 bytes into it and follow the same
  // 24-byte stride.
  accessors.normal = document.addAccessor(view, offsetof(MeshVertex, normal), kFloat, count, "VEC3");
  const std::uint32_t* indices = mesh.indices.data();
  accessors.indices =
      addIndexAccessor(document, mesh.indices.size(), count, [indices](std::size_t i) { return indices[i]; });
  return accessors;
}

Json trianglePrimitive(const MeshAccessors& accessors, int material) {
  return {{"attributes", {{"POSITION", accessors.position}, {"NORMAL", accessors.normal}}},
          {"indices", accessors.indices},
          {"material", material},
          {"mode", kTriangles}};
}

LineAccessors addLineAccessors(GltfDocument& document, const std::vector<float>& points) {
  // points must hold whole triples: the view is sized from points.size() but filled from count *
  // 3, and the two agree only then.
  const std::size_t count = points.size() / 3;
  const float* data = points.data();
  int view = document.addView(
      points.size() * sizeof(float), [data, count](OutputSink& out) { out.writeBytes(data, count * 3 * sizeof(float)); },
      kArrayBuffer);
  float min[3], max[3];
  pointBounds(data, count, 3, min, max);
  LineAccessors accessors;
  accessors.position = document.addAccessor(view, 0, kFloat, count, "VEC3", min, max);
  accessors.indices = addIndexAccessor(document, count, count, [](std::size_t i) { return std::uint32_t(i); });
  return accessors;
}

}  // namespace molworld
