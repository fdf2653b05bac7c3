#pragma once
#include <cstdint>
#include <vector>

#include "atom_index.h"
#include "flat_array.h"
#include "vec3.h"
#include "wide_scans.h"

namespace surf {

// Expanded spheres (atom radius + probe) whose union's complement is the set of
// places a probe centre can reach.
struct Balls {
  std::vector<Vec3> centre;
  std::vector<double> radius;
  double maxRadius = 0;
};

// A neighbour seen from a sphere face: the face point at unit direction w from
// the face's centre is inside that neighbour exactly when dot(w, dir) > limit.
struct Cover {
  Vec3 dir;
  double limit = 0;
};

// One exposed arc of a circle: the points centre + radius * w (w unit, normal to
// axis) with dot(w, mid) >= cosHalf, outside every other sphere. Its ends are
// exposed triple points. A ball (boundCentre, boundRadius) holds the whole arc.
struct Arc {
  Vec3 centre, axis, mid;
  double radius = 0, cosHalf = -2;
  Vec3 boundCentre;
  double boundRadius = 0;
};

// Edges and corners of the boundary of the union of expanded spheres, in flat
// arrays with per-sphere ranges: overlapping neighbours of each sphere, the
// exposed arcs of the intersection circles (under their lower sphere) and the
// triple points not buried in any other sphere (probe positions touching three atoms, under the
// lowest sphere of the triple).
struct ProbeFeatures {
  std::vector<std::uint32_t> neighbourBegin;
  FlatArray<std::uint32_t> neighbours;
  FlatArray<Cover> faceCovers;  // parallel to neighbours: each neighbour's cover of the face
  std::vector<std::uint32_t> arcBegin;  // per sphere: arcs of the circles it is the lower sphere of
  FlatArray<Arc> arcs;
  std::vector<std::uint32_t> cornerBegin;
  FlatArray<Vec3> corners;
};

// Builds neighbours, exposed arcs and exposed triple points of `balls`; never fails
// (degenerate pairs and triples such as coincident centres are left out).
ProbeFeatures buildProbeFeatures(const Balls& balls, const AtomIndex& index, int threads,
                                 Scans scans = Scans::Fastest);

// The two points on the spheres of balls i, j and k (trilateration); false
// when there are none or the centres are (nearly) in a line.
bool triplePoints(const Balls& b, std::uint32_t i, std::uint32_t j, std::uint32_t k, Vec3 (&p)[2]);

// Distance from p to the whole ball that holds arc a: a lower bound on the distance to the arc.
double arcBoundDistance(const Arc& a, Vec3 p);

// True when no cover in [from, to) holds the unit direction w; reads nothing else.
inline bool uncovered(Vec3 w, const Cover* from, const Cover* to) {
  for (; from != to; ++from)
    if (dot(w, from->dir) > from->limit) return false;
  return true;
}

}  // namespace surf
