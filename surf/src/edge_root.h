#pragma once
#include <vector>

#include "mesh.h"
#include "surface_field.h"

namespace surf {

// Position and normal of the surface point on the segment from `in` (field
// ga > 0) to `out` (gb <= 0), found by safeguarded Newton steps that jump
// straight to exact sphere intersections on contact and corner patches. The
// point keeps at least 1% of the segment from either end, so no two vertices of
// a mesh coincide. Same inputs: same bits.
MeshVertex edgeRoot(const SurfaceField& field, Vec3 in, double ga, Vec3 out, double gb, const Region& region);

}  // namespace surf
