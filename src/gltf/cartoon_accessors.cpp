/*
 * Adds the cartoon's mesh to a glTF document as one triangle primitive. cartoonPrimitive only
 * registers views and accessors while the JSON is built; writeVertices runs later, when the binary
 * chunk is written, and reads the mesh again. The mesh must therefore keep its size and contents
 * in between.
 */
#include "gltf/cartoon_accessors.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "gltf/mesh_accessors.h"

namespace molworld {
namespace {

// Vertices per piece: 16384 of 36 bytes keep the scratch buffer at 589,824 bytes, however large
// the mesh.
constexpr std::size_t kPiece = 1 << 14;

struct ColouredVertex {
  float position[3];
  float normal[3];
  float colour[3];
};
// The view's stride and the accessors' offsets come from this struct: nine floats of 4 bytes, no
// gaps.
static_assert(sizeof(ColouredVertex) == 36, "vertices are written as they lie in memory");

// Each residue's colour in linear light, by key.
std::vector<std::array<float, 3>> linearColours(const CartoonShapes& cartoon) {
  std::vector<std::array<float, 3>> linear;
  linear.reserve(cartoon.residueColours.size());
  for (const Rgb& c : cartoon.residueColours)
    linear.push_back({linearLight(c.red), linearLight(c.green), linearLight(c.blue)});
  return linear;
}

// The vertices, interleaved a piece at a time.
void writeVertices(OutputSink& out, const CartoonShapes& cartoon) {
  const cartoon::CartoonMesh& mesh = cartoon.mesh;
  const std::vector<std::array<float, 3>> colours = linearColours(cartoon);
  std::vector<ColouredVertex> piece;
  for (std::size_t at = 0; at < mesh.positions.size(); at += kPiece) {
    // The last piece takes what is left: 20000 vertices go out as 16384 and then 3616.
    std::size_t n = std::min(kPiece, mesh.positions.size() - at);
    piece.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      // A key is used unchecked, so it must be an index into residueColours.
      const std::array<float, 3>& colour = colours[std::size_t(mesh.keys[at + i])];
      for (int k = 0; k < 3; ++k) {
        piece[i].position[k] = mesh.positions[at + i][k];
        piece[i].normal[k] = mesh.normals[at + i][k];
        piece[i].colour[k] = colour[k];
      }
    }
    out.writeBytes(piece.data(), n * sizeof(ColouredVertex));
  }
}

}  // namespace

Json cartoonPrimitive(GltfDocument& document, const CartoonShapes& cartoon, int material) {
  const cartoon::CartoonMesh& mesh = cartoon.mesh;
  const std::size_t count = mesh.positions.size();
  int view = document.addView(
      count * sizeof(ColouredVertex), [&cartoon](OutputSink& out) { writeVertices(out, cartoon); }, kArrayBuffer,
      sizeof(ColouredVertex));
  // An empty mesh has no positions[0] to point at, hence the null.
  float min[3], max[3];
  pointBounds(count > 0 ? mesh.positions[0].data() : nullptr, count, 3, min, max);
  int position = document.addAccessor(view, 0, kFloat, count, "VEC3", min, max);
  int normal = document.addAccessor(view, offsetof(ColouredVertex, normal), kFloat, count, "VEC3");
  int colour = document.addAccessor(view, offsetof(ColouredVertex, colour), kFloat, count, "VEC3");
  // The lambda keeps this bare pointer, so mesh.indices must not reallocate before the chunk is
  // written.
  const std::uint32_t* indices = mesh.indices.data();
  int indexAccessor =
      addIndexAccessor(document, mesh.indices.size(), count, [indices](std::size_t i) { return indices[i]; });
  return {{"attributes", {{"POSITION", position}, {"NORMAL", normal}, {"COLOR_0", colour}}},
          {"indices", indexAccessor},
          {"material", material},
          {"mode", kTriangles}};
}

}  // namespace molworld
