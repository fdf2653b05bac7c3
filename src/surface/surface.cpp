#include "surface/surface.h"

#include <unistd.h>

#include <cerrno>
#include <ostream>

#include "driver/converter.h"
#include "driver/status.h"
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
  SurfaceGroupTable groups = surfaceGroups(converter);
  if (!removeStaleTriangles() || !writeSurfaceInput(*converter.molecule, groups)) {
    failSurface(converter);
    return;
  }
  // Our lines come out before anything surf prints on its standard error.
  converter.console << std::flush;
  SurfaceProgramEnd end = runSurfaceProgram();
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
