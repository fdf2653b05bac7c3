/*
 * Gathers a surface's triangles by group during a walk, then welds the groups in parallel. Between
 * openGroup and closeGroup the corners pile up in corners_; closeGroup moves them to unwelded_ and
 * adds an entry with an empty mesh to groups_. The two vectors match by index until gather has
 * filled the meshes, which holds for one gather per object, as only unwelded_ is emptied
 * afterwards.
 */
#include "mesh/surface_meshes.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>

#include "mesh/weld.h"
#include "process/cores.h"
#include "process/parallel.h"

namespace molworld {
namespace {

using Vec = double[3];

// The cross product of two edges, pointing to the side from which the corners run
// counter-clockwise. It is zero for a triangle without area, which unitLength then reports.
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
  // Written as !(length > 0) so that NaN is refused along with zero; n is left as it was.
  if (!(length > 0) || !std::isfinite(length)) return false;
  for (double& c : n) c /= length;
  return true;
}

}  // namespace

void SurfaceMeshes::openGroup(const SurfaceGroup&) { corners_.clear(); }

void SurfaceMeshes::addTriangle(const TriangleCorners& record) {
  // Normals are tested as well as positions, and the whole triangle is dropped, so corners_ keeps
  // a multiple of three.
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
  if (!corners_.empty()) {
    groups_.push_back({group, {}});
    unwelded_.push_back(std::move(corners_));
  }
  // A moved-from vector has unspecified contents, so it is reset explicitly.
  corners_ = {};
  return true;
}

// The groups share the cores, the largest first; a weld that runs out of
// memory is thrown again here, on the walk's thread.
void SurfaceMeshes::gather(SurfaceSource& source) {
  source.walk(*this, SurfaceReading::WholeOnEveryCore);
  std::vector<std::size_t> order(groups_.size());
  for (std::size_t g = 0; g < order.size(); ++g) order[g] = g;
  // Starting with the largest keeps a long weld from beginning last while the other cores idle.
  // Sizes 10, 500 and 90 give the order 1, 2, 0.
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return unwelded_[a].size() > unwelded_[b].size(); });
  std::atomic<std::size_t> next{0};
  std::vector<std::exception_ptr> errors(order.size());
  runParts(std::min<std::size_t>(usableCores(), order.size()), [&](std::size_t) {
    // The atomic increment hands each position to one thread, so groups_[g], unwelded_[g] and
    // errors[g] need no lock.
    for (std::size_t k; (k = next++) < order.size();) {
      std::size_t g = order[k];
      try {
        groups_[g].mesh = weldCorners(unwelded_[g]);
      } catch (...) {
        errors[g] = std::current_exception();
      }
      // The swap releases the corners' memory at once, where clear() would keep the capacity.
      std::vector<MeshVertex>().swap(unwelded_[g]);
    }
  });
  unwelded_.clear();
  // If several welds failed, the error of the earliest group in walk order is thrown.
  for (const std::exception_ptr& error : errors)
    if (error) std::rethrow_exception(error);
}

std::size_t SurfaceMeshes::triangleCount() const {
  std::size_t count = 0;
  for (const GroupMesh& g : groups_) count += g.mesh.triangleCount();
  return count;
}

}  // namespace molworld
