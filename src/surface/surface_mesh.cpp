#include "surface/surface_mesh.h"

#include "surface/surface_shape.h"

namespace molworld {
namespace {

enum class Verdict { Take, CloseOpen, End };

struct Classified {
  Verdict verdict;
  SurfaceGroup* group;
};

// Tests the groups in table order: the first that is not Closed and holds
// the index takes the record; an Open group met before it must close first.
// A record of an earlier, still Unopened group while a later one is Open
// ends the reading, so that two groups are never open at once.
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

}  // namespace

bool writeSurfaceMesh(Converter& converter, SurfaceGroupTable& groups, TriangleReader& triangles,
                      const std::filesystem::path& trianglePath) {
  OutputSink& out = *converter.molecule->output;
  SurfaceGroup* open = nullptr;
  SurfaceRun run;
  TriangleCorners record;
  std::int32_t index = 0;
  bool indexPending = false;
  for (;;) {
    if (!indexPending && !triangles.readIndex(index)) break;
    indexPending = false;
    Classified c = classify(groups, index, open);
    if (c.verdict == Verdict::End) break;
    if (c.verdict == Verdict::CloseOpen) {
      open = nullptr;
      if (!closeSurfaceGroup(converter, *c.group, run, trianglePath)) return false;
      indexPending = true;
      continue;
    }
    // Nothing of a record is written before all of it has been read.
    if (!triangles.readCorners(record)) break;
    if (c.group->state == SurfaceGroupState::Unopened) {
      writeFaceSetHead(converter, out, c.group->letter, c.group->color.red, c.group->color.green,
                       c.group->color.blue);
      c.group->state = SurfaceGroupState::Open;
      open = c.group;
      run = {triangles.recordOffset(), 0};
    }
    writeSurfacePoints(out, record);
    ++run.triangleCount;
  }
  if (open != nullptr && !closeSurfaceGroup(converter, *open, run, trianglePath)) return false;
  return !triangles.failed();
}

}  // namespace molworld
