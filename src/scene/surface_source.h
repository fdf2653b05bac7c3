#pragma once
// A molecular surface, computed elsewhere, that a world reads as it is
// written.
#include "scene/surface_walk.h"

namespace molworld {

enum class SurfaceReading {
  Streamed,         // a block at a time: memory stays small whatever the size
  WholeOnEveryCore  // all records at once, parsed on every core
};

class SurfaceSource {
 public:
  virtual ~SurfaceSource() = default;
  // Walks the surface's records into visitor (walkSurface), over a fresh
  // group table. The outcome is kept: see whole().
  virtual void walk(SurfaceVisitor& visitor, SurfaceReading reading) = 0;
  // False once a walk could not read or close everything it should have.
  virtual bool whole() const = 0;
};

}  // namespace molworld
