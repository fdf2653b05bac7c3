#pragma once
// SURFACE: the molecular surface computed by surf, as a SurfaceSource.
#include <iosfwd>
#include <memory>

#include "molecule/molecule.h"
#include "scene/surface_source.h"
#include "style/style.h"
#include "surface/folder_lock.h"
#include "surface/surface_program.h"
#include "surface/triangle_reader.h"

namespace molworld {

// How far the exchange with surf came.
enum class SurfaceOutcome {
  Triangles,    // the triangle file is open for the world to read
  NoInput,      // tmp4surf could not be written (or a stale triangle file not removed); surf not run
  NoTriangles,  // surf left no triangle file, or died by a signal: its file is not read
};

// The exchange of one conversion, under a lock on the working directory
// held from the first scratch file to the end of the last reading of the
// triangles (a second run there waits, saying so on notices).
class SurfaceExchange : public SurfaceSource {
 public:
  // Removes a stale tmp4surf.tri, writes the atoms to tmp4surf (the
  // spheres and groups of surfaceSpheres, scene/surface_spheres.h), runs surf
  // on it (its standard error is ours) and opens the triangle file it
  // leaves. Never prints to the console.
  SurfaceExchange(const Molecule& molecule, const Style& style, std::ostream& notices);

  SurfaceOutcome outcome() const { return outcome_; }
  // Walks the triangle file once; without triangles, or after the first
  // walk, it visits nothing and the surface is not whole.
  void walk(SurfaceVisitor& visitor, SurfaceReading reading) override;
  // False also when surf could not be started at all.
  bool whole() const override { return whole_; }

 private:
  FolderLock lock_;
  SurfaceGroupTable groups_;
  std::unique_ptr<TriangleReader> triangles_;
  SurfaceOutcome outcome_ = SurfaceOutcome::NoInput;
  SurfaceProgramEnd end_ = SurfaceProgramEnd::NotStarted;
  bool whole_ = false;
};

}  // namespace molworld
