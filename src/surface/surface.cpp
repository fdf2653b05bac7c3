#include "surface/surface.h"

#include <unistd.h>

#include <cerrno>

#include "process/cores.h"
#include "surface/parsed_triangles.h"
#include "surface/surface_input.h"

namespace molworld {
namespace {

// An earlier run's triangles must never pass for this molecule's surface.
bool removeStaleTriangles() { return ::unlink(kTriangleFileName) == 0 || errno == ENOENT; }

}  // namespace

SurfaceExchange::SurfaceExchange(const Molecule& molecule, const Style& style, std::ostream& notices)
    : lock_(notices) {
  SurfaceSpheres spheres = surfaceSpheres(molecule, style);
  groups_ = spheres.groups;
  if (!removeStaleTriangles() || !writeSurfaceInput(molecule, spheres)) return;
  end_ = runSurfaceProgram(notices);
  // A program that crashed may have left half a surface: none is drawn.
  if (end_ != SurfaceProgramEnd::Killed) triangles_ = TriangleReader::open(kTriangleFileName);
  outcome_ = triangles_ ? SurfaceOutcome::Triangles : SurfaceOutcome::NoTriangles;
}

// The triangle file may be a pipe: it is read from where it was opened,
// once; parsed whole only when it is a regular file.
void SurfaceExchange::walk(SurfaceVisitor& visitor, SurfaceReading reading) {
  whole_ = false;
  if (!triangles_) return;
  std::unique_ptr<TriangleRecords> parsed;
  if (reading == SurfaceReading::WholeOnEveryCore) parsed = ParsedTriangles::parse(kTriangleFileName, usableCores());
  SurfaceGroupTable groups = groups_;
  whole_ = walkSurface(groups, parsed ? *parsed : *triangles_, visitor) && end_ != SurfaceProgramEnd::NotStarted;
  triangles_.reset();
}

}  // namespace molworld
