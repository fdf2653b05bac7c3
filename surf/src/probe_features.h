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

// The circle where expanded spheres i < j meet; occluders[occBegin, occEnd) are
// the other spheres that reach the circle and may bury parts of it.
struct Circle {
  std::uint32_t i = 0, j = 0;
  Vec3 centre, axis;  // axis: unit, from sphere i towards sphere j
  double radius = 0;
  std::uint32_t occBegin = 0, occEnd = 0;
  bool buried = false;  // every point inside some occluder: never the nearest probe centre
};

// Edges and corners of the boundary of the union of expanded spheres, in flat
// arrays with per-sphere ranges: overlapping neighbours of each sphere, the
// intersection circles (under their lower sphere) and the triple points not
// buried in any other sphere (probe positions touching three atoms, under the
// lowest sphere of the triple).
struct ProbeFeatures {
  std::vector<std::uint32_t> neighbourBegin, neighbours;
  std::vector<std::uint32_t> circleBegin;
  std::vector<Circle> circles;
  std::vector<std::uint32_t> occluders;
  std::vector<std::uint32_t> cornerBegin;
  std::vector<Vec3> corners;
};

// Builds neighbours, circles and exposed triple points of `balls`; never fails
// (degenerate pairs and triples such as coincident centres are left out).
ProbeFeatures buildProbeFeatures(const Balls& balls, const AtomIndex& index, int threads);

// Distance from p to the full circle c (ignoring burial).
double circleDistance(const Circle& c, Vec3 p);

}  // namespace surf
