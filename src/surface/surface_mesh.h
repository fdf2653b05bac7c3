#pragma once
// The triangles of tmp4surf.tri as the SURFACE world: one Shape per element
// group that owns triangles, in the order of the group table.
#include <filesystem>

#include "driver/converter.h"
#include "surface/surface_group.h"
#include "surface/triangle_reader.h"

namespace molworld {

// Streams the records of triangles (opened at the start of trianglePath)
// into the molecule's output. A group opens at its first record and closes
// at a record of another group, at an index that fits no group still
// Unopened or Open, at the end of the file, or at a record cut short or
// not a number; only whole records are written, and at most one group is
// ever Open. Returns false when a second reading (for normals) failed or
// the file could not be read; never prints.
bool writeSurfaceMesh(Converter& converter, SurfaceGroupTable& groups, TriangleReader& triangles,
                      const std::filesystem::path& trianglePath = kTriangleFileName);

}  // namespace molworld
