#pragma once
// A surface gathered whole, one welded mesh per element group, for the
// formats that need all of a piece before they write any of it.
#include <vector>

#include "mesh/triangle_mesh.h"
#include "scene/surface_walk.h"

namespace molworld {

struct GroupMesh {
  SurfaceGroup group;
  TriangleMesh mesh;
};

// Collects the records of each group as it is walked and welds them when
// it closes (mesh/weld.h). A triangle with a corner that is not finite is
// left out; a normal is made of unit length, and one of no length becomes
// its triangle's own (or +z where the triangle has no area either).
class SurfaceMeshes : public SurfaceVisitor {
 public:
  void openGroup(const SurfaceGroup& group) override;
  void addTriangle(const TriangleCorners& record) override;
  bool closeGroup(const SurfaceGroup& group, const SurfaceRun& run, const TriangleRecords& records) override;

  // The groups with at least one triangle, in the order they were walked.
  const std::vector<GroupMesh>& groups() const { return groups_; }
  std::size_t triangleCount() const;

 private:
  std::vector<MeshVertex> corners_;
  std::vector<GroupMesh> groups_;
};

}  // namespace molworld
