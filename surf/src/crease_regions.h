#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include "crease_point.h"
#include "mesh.h"
#include "probe_features.h"
#include "surface_field.h"

namespace surf {

// Triangulating a polygon whose corners include crease points.

inline constexpr std::uint32_t kAnySide = std::numeric_limits<std::uint32_t>::max();

// Appends triangle abc to `out`, each corner as its vertex on the sphere of
// ball `side`; kAnySide: the ball most of the corners lie on.
void emitTriangle(const CreasePoint& a, const CreasePoint& b, const CreasePoint& c, std::uint32_t side,
                  std::vector<CreasePoint>& out);

// Triangulates the polygon with every triangle on `side` (as for
// emitTriangle), using only diagonals that no other polygon can make and as
// few triangles folded back over the surface as it can: fanned from a corner
// where that holds, cut ear by ear, or fanned round a centre point pulled
// onto the surface, whichever folds least.
void triangulate(const SurfaceField& field, const CreaseCube& cube, const std::vector<CreasePoint>& poly,
                 std::uint32_t side, CreaseScratch& s, BlockMesh& mesh, std::vector<CreasePoint>& out);

// Cuts the polygon along its creases into one region per sphere and
// triangulates each with its sphere. Its crease points (at the places
// `at`) split the boundary into runs, each on one sphere; the creases join
// crease points and the points where three of its spheres meet inside the
// cube, in pairs along each circle. The region of a run's sphere goes along
// the run, then along the crease from the run's end to the crease's other
// end: on the boundary, where the next run of that sphere begins, or at a
// point where three spheres meet, where it turns onto the other crease of
// its sphere there. Patches bounded by creases alone are traced from their
// creases. False, adding nothing to `out`, when the creases found do not
// close up into such regions.
bool cutAlongCreases(const SurfaceField& field, const Balls& balls, const CreaseCube& cube,
                     const std::vector<CreasePoint>& pts, const std::vector<std::size_t>& at, CreaseScratch& s,
                     BlockMesh& mesh, std::vector<CreasePoint>& out);

}  // namespace surf
