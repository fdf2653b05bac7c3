#pragma once
// One element group's Shape: a two-sided IndexedFaceSet with a normal per
// corner, coloured or textured by element.
#include <cstdint>
#include <filesystem>

#include "driver/converter.h"
#include "surface/surface_group.h"
#include "surface/triangle_reader.h"

namespace molworld {

// Where a group's records lie in the triangle file, as the main pass found
// them: the offset of its first record and how many records it took.
struct SurfaceRun {
  std::uint64_t firstRecordOffset = 0;
  std::int64_t triangleCount = 0;
};

// Writes the Shape head up to the opening of the point list: an
// ImageTexture when the element has an image, else a Material of colour.
void writeFaceSetHead(const Converter& converter, OutputSink& out, char letter, float red, float green,
                      float blue);

// Appends the point line of each corner of one record.
void writeSurfacePoints(OutputSink& out, const TriangleCorners& record);

// Completes the Open group's Shape and marks it Closed: the face indices,
// then the normals of the group's records, read again from trianglePath.
// When that second reading cannot be opened the Shape is still completed
// (without normals) and false is returned; false also when it gave fewer
// normals than the main pass gave points.
bool closeSurfaceGroup(Converter& converter, SurfaceGroup& group, const SurfaceRun& run,
                       const std::filesystem::path& trianglePath);

}  // namespace molworld
