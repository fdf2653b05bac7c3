#include "surface/surface_shape.h"

#include "output/number_format.h"

namespace molworld {
namespace {

constexpr const char* kShapeHead = "Shape {\n\tappearance Appearance {\n";
// "\t\ttexture ImageTexture {\n\t\t\turl \"textures/oxygen.png\"\n"
constexpr const char* kTextureHead = "\t\ttexture ImageTexture {\n";
constexpr const char* kTextureUrl = "\t\t\turl \"%s\"\n";
// "\t\tmaterial Material {\n\t\t\tdiffuseColor 0.300000 0.300000 0.300000\n"
constexpr const char* kMaterialHead = "\t\tmaterial Material {\n";
constexpr const char* kDiffuseColor = "\t\t\tdiffuseColor %f %f %f\n";
constexpr const char* kPointsHead =
    "\t\t}\n\t}\n\tgeometry IndexedFaceSet {\n\t\tcoord Coordinate {\n\t\t\tpoint [\n";
// One corner, point or normal: "\t\t\t1.500000 -0.250000 0.100000 ,\n";
// appendCorner writes these bytes straight into the sink's buffer.
[[maybe_unused]] constexpr const char* kCorner = "\t\t\t%f %f %f ,\n";
constexpr const char* kCoordIndexHead = "\t\t\t]\n\t\t}\n\t\tcoordIndex [\n";
// One triangle of unshared corners: "\t\t\t3 , 4 , 5 , -1,\n";
// writeFaceIndices writes these bytes straight into the sink's buffer.
[[maybe_unused]] constexpr const char* kFaceIndex = "\t\t\t%d , %d , %d , -1,\n";
constexpr const char* kNormalsHead = "\t\t]\n\t\tsolid FALSE\n\t\tnormal Normal {\n\t\t\tvector [\n";
constexpr const char* kNormalIndexHead = "\t\t\t]\n\t\t}\n\t\tnormalIndex [\n";
constexpr const char* kShapeTail = "\t\t]\n\t}\n}\n";
// Closes a Shape whose normals could not be read: the browser makes its own.
constexpr const char* kShapeTailWithoutNormals = "\t\t]\n\t\tsolid FALSE\n\t}\n}\n";

const char* textureOf(const Converter& c, char letter) {
  switch (letter) {
    case 'C':
      return c.carbonTexture;
    case 'N':
      return c.nitrogenTexture;
    case 'O':
      return c.oxygenTexture;
    case 'H':
      return c.hydrogenTexture;
    case 'P':
      return c.phosphateTexture;
    case 'S':
      return c.sulfurTexture;
    default:
      return nullptr;
  }
}

// kCorner, formatted straight into the sink's buffer.
void appendCorner(std::string& text, const float* xyz) {
  text.append("\t\t\t");
  appendFixed(text, xyz[0]);
  text.push_back(' ');
  appendFixed(text, xyz[1]);
  text.push_back(' ');
  appendFixed(text, xyz[2]);
  text.append(" ,\n");
}

// kFaceIndex for triangles 0 to count - 1.
void writeFaceIndices(OutputSink& out, std::int64_t count) {
  for (std::int64_t t = 0; t < count; ++t) {
    std::string& text = out.buffer();
    text.append("\t\t\t");
    appendInteger(text, 3 * t);
    text.append(" , ");
    appendInteger(text, 3 * t + 1);
    text.append(" , ");
    appendInteger(text, 3 * t + 2);
    text.append(" , -1,\n");
    out.flushIfFull();
  }
}

// Writes the normals of the run's records; returns how many records gave them.
std::int64_t writeRunNormals(OutputSink& out, TriangleReader& reader, const SurfaceGroup& group,
                             const SurfaceRun& run) {
  TriangleCorners record;
  std::int64_t written = 0;
  std::int32_t index;
  while (written < run.triangleCount && reader.readIndex(index) && index >= group.firstIndex &&
         index < group.endIndex && reader.readCorners(record)) {
    for (int corner = 0; corner < 3; ++corner)
      appendCorner(out.buffer(), record + corner * kCornerValues + 3);
    out.flushIfFull();
    ++written;
  }
  return written;
}

}  // namespace

void writeFaceSetHead(const Converter& converter, OutputSink& out, char letter, float red, float green,
                      float blue) {
  out.write(kShapeHead);
  if (const char* texture = textureOf(converter, letter)) {
    out.write(kTextureHead);
    out.print(kTextureUrl, {texture});
  } else {
    out.write(kMaterialHead);
    out.print(kDiffuseColor, {red, green, blue});
  }
  out.write(kPointsHead);
}

void writeSurfacePoints(OutputSink& out, const TriangleCorners& record) {
  for (int corner = 0; corner < 3; ++corner) appendCorner(out.buffer(), record + corner * kCornerValues);
  out.flushIfFull();
}

bool closeSurfaceGroup(Converter& converter, SurfaceGroup& group, const SurfaceRun& run,
                       const std::filesystem::path& trianglePath) {
  OutputSink& out = *converter.molecule->output;
  // Opened before anything is written, so that a failure can still end the
  // Shape as a valid face set.
  auto reader = TriangleReader::open(trianglePath);
  if (reader && !reader->seek(run.firstRecordOffset)) reader.reset();
  group.state = SurfaceGroupState::Closed;
  out.write(kCoordIndexHead);
  writeFaceIndices(out, run.triangleCount);
  if (!reader) {
    out.write(kShapeTailWithoutNormals);
    return false;
  }
  out.write(kNormalsHead);
  std::int64_t normals = writeRunNormals(out, *reader, group, run);
  out.write(kNormalIndexHead);
  writeFaceIndices(out, normals);
  out.write(kShapeTail);
  return normals == run.triangleCount && !reader->failed();
}

}  // namespace molworld
