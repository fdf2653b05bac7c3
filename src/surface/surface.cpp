#include "surface/surface.h"

#include <unistd.h>

#include <cerrno>
#include <iostream>

#include "driver/converter.h"
#include "driver/status.h"
#include "surface/folder_lock.h"
#include "surface/surface_group.h"
#include "surface/surface_input.h"
#include "surface/surface_mesh.h"
#include "surface/surface_program.h"
#include "surface/triangle_reader.h"

namespace molworld {
namespace {

constexpr const char* kSurfError = "Surf error.\n";

// Keeps the first failure of the conversion.
void failSurface(Converter& converter) {
  if (converter.status == 0) converter.status = kSurfaceTrouble;
}

// An earlier run's triangles must never pass for this molecule's surface.
bool removeStaleTriangles() { return ::unlink(kTriangleFileName) == 0 || errno == ENOENT; }

}  // namespace

void writeSurface(Converter& converter) {
  // Our lines come out before anything this step or surf prints on standard error.
  converter.console << std::flush;
  // Held from the first scratch file to the last reading of the triangles.
  FolderLock lock(std::cerr);
  SurfaceGroupTable groups = surfaceGroups(converter);
  if (!removeStaleTriangles() || !writeSurfaceInput(*converter.molecule, groups)) {
    failSurface(converter);
    return;
  }
  SurfaceProgramEnd end = runSurfaceProgram(std::cerr);
  // A program that crashed may have left half a surface: none is drawn.
  auto triangles = end == SurfaceProgramEnd::Killed ? nullptr : TriangleReader::open(kTriangleFileName);
  if (!triangles) {
    converter.console << kSurfError;
    failSurface(converter);
    return;
  }
  if (end == SurfaceProgramEnd::NotStarted || !writeSurfaceMesh(converter, groups, *triangles)) failSurface(converter);
}

}  // namespace molworld
