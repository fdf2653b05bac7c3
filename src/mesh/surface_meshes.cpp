#include "mesh/surface_meshes.h"

#include <cmath>

#include "mesh/weld.h"

namespace molworld {
namespace {

using Vec = double[3];

void faceNormal(const TriangleCorners& r, Vec& n) {
  double u[3], w[3];
  for (int k = 0; k < 3; ++k) {
    u[k] = double(r[kCornerValues + k]) - r[k];
    w[k] = double(r[2 * kCornerValues + k]) - r[k];
  }
  n[0] = u[1] * w[2] - u[2] * w[1];
  n[1] = u[2] * w[0] - u[0] * w[2];
  n[2] = u[0] * w[1] - u[1] * w[0];
}

// n scaled to unit length; false when it has none.
bool unitLength(Vec& n) {
  double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (!(length > 0) || !std::isfinite(length)) return false;
  for (double& c : n) c /= length;
  return true;
}

}  // namespace

void SurfaceMeshes::openGroup(const SurfaceGroup&) { corners_.clear(); }

void SurfaceMeshes::addTriangle(const TriangleCorners& record) {
  for (float value : record)
    if (!std::isfinite(value)) return;
  for (int corner = 0; corner < 3; ++corner) {
    const float* values = record + corner * kCornerValues;
    Vec n = {values[3], values[4], values[5]};
    if (!unitLength(n)) {
      faceNormal(record, n);
      if (!unitLength(n)) n[0] = 0, n[1] = 0, n[2] = 1;
    }
    corners_.push_back({{values[0], values[1], values[2]}, {float(n[0]), float(n[1]), float(n[2])}});
  }
}

bool SurfaceMeshes::closeGroup(const SurfaceGroup& group, const SurfaceRun&, const TriangleRecords&) {
  if (!corners_.empty()) groups_.push_back({group, weldCorners(corners_)});
  std::vector<MeshVertex>().swap(corners_);
  return true;
}

std::size_t SurfaceMeshes::triangleCount() const {
  std::size_t count = 0;
  for (const GroupMesh& g : groups_) count += g.mesh.triangleCount();
  return count;
}

}  // namespace molworld
