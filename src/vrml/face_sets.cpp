#include "vrml/face_sets.h"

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
std::int64_t writeRunNormals(OutputSink& out, TriangleRecords& reader, const SurfaceGroup& group,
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

void writeFaceSetHead(OutputSink& out, const Appearance& appearance) {
  out.write(kShapeHead);
  if (appearance.texture != nullptr) {
    out.write(kTextureHead);
    out.print(kTextureUrl, {appearance.texture});
  } else {
    out.write(kMaterialHead);
    out.print(kDiffuseColor, {appearance.color.red, appearance.color.green, appearance.color.blue});
  }
  out.write(kPointsHead);
}

void writeSurfacePoints(OutputSink& out, const TriangleCorners& record) {
  for (int corner = 0; corner < 3; ++corner) appendCorner(out.buffer(), record + corner * kCornerValues);
  out.flushIfFull();
}

bool closeSurfaceGroup(OutputSink& out, const SurfaceGroup& group, const SurfaceRun& run,
                       const TriangleRecords& records) {
  // Opened before anything is written, so that a failure can still end the
  // Shape as a valid face set.
  std::unique_ptr<TriangleRecords> again = records.readAgainFrom(run.firstRecordOffset);
  out.write(kCoordIndexHead);
  writeFaceIndices(out, run.triangleCount);
  if (!again) {
    out.write(kShapeTailWithoutNormals);
    return false;
  }
  out.write(kNormalsHead);
  std::int64_t normals = writeRunNormals(out, *again, group, run);
  out.write(kNormalIndexHead);
  writeFaceIndices(out, normals);
  out.write(kShapeTail);
  return normals == run.triangleCount && !again->failed();
}

bool writeSurfaceMesh(OutputSink& out, SurfaceGroupTable& groups, TriangleRecords& records) {
  FaceSetWriter writer(out);
  return walkSurface(groups, records, writer);
}

}  // namespace molworld
