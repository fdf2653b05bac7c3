#pragma once
#include <vector>

#include "mesh.h"
#include "surface_field.h"

namespace surf {

// Position and normal of the surface point on the segment from `in` (inside) to
// `out` (outside), found from the midpoint by safeguarded Newton steps that jump
// straight to exact sphere intersections on contact and corner patches. The
// point keeps at least 1% of the segment from either end, so no two vertices of
// a mesh coincide. Depends on the two end points only: same bits in every block.
MeshVertex edgeRoot(const SurfaceField& field, Vec3 in, Vec3 out, const Region& region);

}  // namespace surf
