#pragma once
#include <vector>

#include "mesh.h"
#include "surface_field.h"

namespace surf {

// Position and normal of the surface point on the segment from `in` (inside) to
// `out` (outside), found from the guess `t0` (fraction of the way) by safeguarded
// Newton steps that jump straight to exact sphere intersections on contact and
// corner patches and to torus intersections on saddles. The point keeps at
// least 1% of the segment from either end, so no two vertices of a mesh
// coincide. `hint`, when given, is the sample at `in`: the search starts where
// the patch deciding it meets the segment, most often the root itself. Depends
// on the end points, t0 and the hint only: same bits in every block. `ball`,
// when given, receives the ball of the contact patch the point lies on.
MeshVertex edgeRoot(const SurfaceField& field, Vec3 in, Vec3 out, double t0, const Region& region,
                    const Sample* hint = nullptr, std::uint32_t* ball = nullptr);

}  // namespace surf
