#pragma once
#include <cstdint>
#include <vector>

#include "atom_index.h"
#include "vec3.h"

namespace surf {

// Expanded spheres (atom radius + probe) whose union's complement is the set of
// places a probe centre can reach.
struct Balls {
  std::vector<Vec3> centre;
  std::vector<double> radius;
  double maxRadius = 0;
};

// The circle where two expanded spheres meet (i < j).
struct Circle {
  std::uint32_t j = 0;
  Vec3 centre, axis;  // axis: unit, from sphere i towards sphere j
  double radius = 0;
};

// Edges and corners of the boundary of the union of expanded spheres: the
// intersection circles of every overlapping pair (listed under the lower index)
// and the triple points not buried in any other sphere (probe positions that
// touch three atoms), listed under the lowest index of their triple.
struct ProbeFeatures {
  std::vector<std::vector<Circle>> circles;
  std::vector<std::vector<Vec3>> corners;
};

// Builds circles and exposed triple points of `balls`; never fails (degenerate
// pairs and triples such as coincident centres are left out).
ProbeFeatures buildProbeFeatures(const Balls& balls, const AtomIndex& index, int threads);

}  // namespace surf
