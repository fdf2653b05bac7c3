#pragma once
// Cylinders along the local y axis, centred at the origin, one unit high.
#include "mesh/triangle_mesh.h"

namespace molworld {

// The side of a cylinder of the given radius from y = -0.5 to 0.5 in
// segments around, normals pointing out from the axis; open at both ends.
TriangleMesh openTube(int segments, float radius);

// The same with a flat disc closing each end (normals along the axis):
// a closed shell, every edge joining exactly two faces.
TriangleMesh closedTube(int segments, float radius);

// The fewest segments, at least minSegments, whose chords round a circle
// of radius lie no deeper than depth inside it.
int tubeSegmentsFor(double radius, double depth, int minSegments);

}  // namespace molworld
