#pragma once
// Spheres as subdivided icosahedra: every face nearly the same size, so a
// given depth of facets costs the fewest triangles.
#include "mesh/triangle_mesh.h"

namespace molworld {

// The icosahedron with each face split into 4^subdivisions, its vertices
// pushed out to radius, each normal pointing out from the centre. Closed:
// every edge joins exactly two faces. 20 * 4^subdivisions triangles.
TriangleMesh icosphere(int subdivisions, float radius);

// How far inside a unit sphere the faces of icosphere(subdivisions, 1) lie
// at most: the depth of its facets.
double icosphereFacetDepth(int subdivisions);

// The fewest subdivisions (up to maxSubdivisions) whose facets on a sphere
// of radius lie no deeper than depth.
int icosphereSubdivisionsFor(double radius, double depth, int maxSubdivisions);

}  // namespace molworld
