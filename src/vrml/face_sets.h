#pragma once
// A surface as VRML: one Shape per element group that owns triangles, each
// a two-sided IndexedFaceSet with a normal per corner, coloured or
// textured by element. Points are written as the records come; the normals
// of a group are read again from its first record once its points are out,
// so no triangle is held in memory.
#include <cstdint>

#include "output/output_sink.h"
#include "scene/surface_walk.h"
#include "style/style.h"

namespace molworld {

// Writes the Shape head up to the opening of the point list: an
// ImageTexture when the appearance has an image, else a Material of its colour.
void writeFaceSetHead(OutputSink& out, const Appearance& appearance);

// Appends the point line of each corner of one record.
void writeSurfacePoints(OutputSink& out, const TriangleCorners& record);

// Completes the Open group's Shape: the face indices, then the normals of
// the group's records, read again from the run's first record. When that
// second reading cannot be had the Shape is still completed (without
// normals) and false is returned; false also when it gave fewer normals
// than the run has records.
bool closeSurfaceGroup(OutputSink& out, const SurfaceGroup& group, const SurfaceRun& run,
                       const TriangleRecords& records);

// The visitor that writes the Shapes into out.
class FaceSetWriter : public SurfaceVisitor {
 public:
  explicit FaceSetWriter(OutputSink& out) : out_(out) {}
  void openGroup(const SurfaceGroup& group) override { writeFaceSetHead(out_, group.appearance); }
  void addTriangle(const TriangleCorners& record) override { writeSurfacePoints(out_, record); }
  bool closeGroup(const SurfaceGroup& group, const SurfaceRun& run, const TriangleRecords& records) override {
    return closeSurfaceGroup(out_, group, run, records);
  }

 private:
  OutputSink& out_;
};

// Walks records (at their start) into Shapes in out: walkSurface with a
// FaceSetWriter. Never prints.
bool writeSurfaceMesh(OutputSink& out, SurfaceGroupTable& groups, TriangleRecords& records);

}  // namespace molworld
