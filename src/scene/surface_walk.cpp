#include "scene/surface_walk.h"

namespace molworld {
namespace {

enum class Verdict { Take, CloseOpen, End };

struct Classified {
  Verdict verdict;
  SurfaceGroup* group;
};

// Tests the groups in table order: the first that is not Closed and holds
// the index takes the record; an Open group met before it must close first.
Classified classify(SurfaceGroupTable& groups, std::int32_t index, const SurfaceGroup* open) {
  for (SurfaceGroup& group : groups) {
    bool holds = index >= group.firstIndex && index < group.endIndex;
    if (holds && group.state != SurfaceGroupState::Closed) {
      if (group.state == SurfaceGroupState::Unopened && open != nullptr) return {Verdict::End, nullptr};
      return {Verdict::Take, &group};
    }
    if (group.state == SurfaceGroupState::Open) return {Verdict::CloseOpen, &group};
  }
  return {Verdict::End, nullptr};
}

bool close(SurfaceGroup& group, const SurfaceRun& run, TriangleRecords& records, SurfaceVisitor& visitor) {
  group.state = SurfaceGroupState::Closed;
  return visitor.closeGroup(group, run, records);
}

}  // namespace

bool walkSurface(SurfaceGroupTable& groups, TriangleRecords& records, SurfaceVisitor& visitor) {
  SurfaceGroup* open = nullptr;
  SurfaceRun run;
  TriangleCorners record;
  std::int32_t index = 0;
  bool indexPending = false;
  for (;;) {
    if (!indexPending && !records.readIndex(index)) break;
    indexPending = false;
    Classified c = classify(groups, index, open);
    if (c.verdict == Verdict::End) break;
    if (c.verdict == Verdict::CloseOpen) {
      open = nullptr;
      if (!close(*c.group, run, records, visitor)) return false;
      indexPending = true;
      continue;
    }
    // Nothing of a record is handed on before all of it has been read.
    if (!records.readCorners(record)) break;
    if (c.group->state == SurfaceGroupState::Unopened) {
      visitor.openGroup(*c.group);
      c.group->state = SurfaceGroupState::Open;
      open = c.group;
      run = {records.recordOffset(), 0};
    }
    visitor.addTriangle(record);
    ++run.triangleCount;
  }
  if (open != nullptr && !close(*open, run, records, visitor)) return false;
  return !records.failed();
}

}  // namespace molworld
