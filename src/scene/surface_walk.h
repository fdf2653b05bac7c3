#pragma once
// The one reading of a surface's records that every world draws: which
// records make which group's piece, and where the reading ends.
#include <cstdint>

#include "scene/surface_groups.h"
#include "scene/triangle_records.h"

namespace molworld {

// Where a group's records lie, as the walk found them: the offset of its
// first record and how many records it took.
struct SurfaceRun {
  std::uint64_t firstRecordOffset = 0;
  std::int64_t triangleCount = 0;
};

// What a world does with the pieces: each group is opened at its first
// record, given its records one by one, and closed before the next opens.
class SurfaceVisitor {
 public:
  virtual ~SurfaceVisitor() = default;
  virtual void openGroup(const SurfaceGroup& group) = 0;
  virtual void addTriangle(const TriangleCorners& record) = 0;
  // The group is Closed already; records can read it again from its run.
  // False when its piece could not be completed.
  virtual bool closeGroup(const SurfaceGroup& group, const SurfaceRun& run, const TriangleRecords& records) = 0;
};

// Walks the records in order. A group opens at its first record and
// closes at a record of another group, at an index that fits no group
// still Unopened or Open, at the end, or at a record cut short or not a
// number; only whole records are handed on, and at most one group is ever
// Open (a record of an earlier, Unopened group while a later one is Open
// ends the reading). Returns false when a group could not be closed (the
// walk stops there) or the records could not be read; every group opened
// is Closed at the end.
bool walkSurface(SurfaceGroupTable& groups, TriangleRecords& records, SurfaceVisitor& visitor);

}  // namespace molworld
