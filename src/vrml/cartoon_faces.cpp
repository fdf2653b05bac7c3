#include "vrml/cartoon_faces.h"

#include <array>

#include "output/number_format.h"

namespace molworld {
namespace {

// The per-point colours take the place of the diffuse colour; white keeps
// a browser that multiplies the two (three.js) at the same colours.
constexpr const char* kShapeHead =
    "Shape {\n\tappearance Appearance {\n\t\tmaterial Material {\n"
    "\t\t\tdiffuseColor 1.000000 1.000000 1.000000\n\t\t}\n\t}\n"
    "\tgeometry IndexedFaceSet {\n\t\tcoord Coordinate {\n\t\t\tpoint [\n";
// One point, colour or normal: "\t\t\t1.500000 -0.250000 0.100000 ,\n";
// appendTriple writes these bytes straight into the sink's buffer.
[[maybe_unused]] constexpr const char* kTriple = "\t\t\t%f %f %f ,\n";
constexpr const char* kColorsHead = "\t\t\t]\n\t\t}\n\t\tcolor Color {\n\t\t\tcolor [\n";
constexpr const char* kNormalsHead = "\t\t\t]\n\t\t}\n\t\tnormal Normal {\n\t\t\tvector [\n";
constexpr const char* kCoordIndexHead = "\t\t\t]\n\t\t}\n\t\tcoordIndex [\n";
// One triangle: "\t\t\t3 , 4 , 5 , -1,\n"; writeTriangles writes these
// bytes straight into the sink's buffer.
[[maybe_unused]] constexpr const char* kFaceIndex = "\t\t\t%d , %d , %d , -1,\n";
// colorIndex and normalIndex are left empty: coordIndex stands for both.
constexpr const char* kShapeTail = "\t\t]\n\t\tsolid TRUE\n\t}\n}\n";

void appendTriple(std::string& text, float a, float b, float c) {
  text.append("\t\t\t");
  appendFixed(text, a);
  text.push_back(' ');
  appendFixed(text, b);
  text.push_back(' ');
  appendFixed(text, c);
  text.append(" ,\n");
}

template <class Triple>
void writeTriples(OutputSink& out, std::size_t count, Triple triple) {
  for (std::size_t i = 0; i < count; ++i) {
    auto [a, b, c] = triple(i);
    appendTriple(out.buffer(), a, b, c);
    out.flushIfFull();
  }
}

void writeTriangles(OutputSink& out, const std::vector<std::uint32_t>& indices) {
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    std::string& text = out.buffer();
    text.append("\t\t\t");
    appendInteger(text, indices[t]);
    text.append(" , ");
    appendInteger(text, indices[t + 1]);
    text.append(" , ");
    appendInteger(text, indices[t + 2]);
    text.append(" , -1,\n");
    out.flushIfFull();
  }
}

}  // namespace

void writeCartoonFaces(OutputSink& out, const CartoonShapes& cartoon) {
  if (cartoon.empty()) return;
  const cartoon::CartoonMesh& mesh = cartoon.mesh;
  const std::size_t points = mesh.positions.size();
  out.write(kShapeHead);
  writeTriples(out, points, [&](std::size_t i) {
    const auto& p = mesh.positions[i];
    return std::array{p[0], p[1], p[2]};
  });
  out.write(kColorsHead);
  writeTriples(out, points, [&](std::size_t i) {
    const Rgb& c = cartoon.vertexColour(i);
    return std::array{c.red, c.green, c.blue};
  });
  out.write(kNormalsHead);
  writeTriples(out, points, [&](std::size_t i) { return mesh.normals[i]; });
  out.write(kCoordIndexHead);
  writeTriangles(out, mesh.indices);
  out.write(kShapeTail);
}

}  // namespace molworld
