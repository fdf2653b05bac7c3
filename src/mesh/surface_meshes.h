#pragma once
// A surface gathered whole, one welded mesh per element group, for the
// formats that need all of a piece before they write any of it.
#include <vector>

#include "mesh/triangle_mesh.h"
#include "scene/surface_source.h"
#include "scene/surface_walk.h"

namespace molworld {

struct GroupMesh {
  SurfaceGroup group;
  TriangleMesh mesh;
};

// Collects the records of each group as it is walked; gather() welds the
// groups (mesh/weld.h) on every core once the walk is over. A triangle
// with a corner that is not finite is left out; a normal is made of unit
// length, and one of no length becomes its triangle's own (or +z where the
// triangle has no area either).
class SurfaceMeshes : public SurfaceVisitor {
 public:
  // Walks the source, read whole on every core, and welds what it gave;
  // throws std::bad_alloc when a weld runs out of memory.
  void gather(SurfaceSource& source);

  void openGroup(const SurfaceGroup& group) override;
  void addTriangle(const TriangleCorners& record) override;
  bool closeGroup(const SurfaceGroup& group, const SurfaceRun& run, const TriangleRecords& records) override;

  // The groups with at least one triangle, in the order they were walked.
  const std::vector<GroupMesh>& groups() const { return groups_; }
  std::size_t triangleCount() const;

 private:
  std::vector<MeshVertex> corners_;
  std::vector<std::vector<MeshVertex>> unwelded_;  // by group, until gather welds them
  std::vector<GroupMesh> groups_;
};

}  // namespace molworld
