#pragma once
// Small sphere sets for the mesher's tests, and meshing them.
#include <vector>

#include "mesh_stats.h"
#include "sphere_reader.h"
#include "surface_builder.h"

struct Ball {
  double r, x, y, z;
};

// An irregular cluster: `count` balls on a grid of `columns` by `rows` (then
// layer upon layer), `pitch` apart on each axis, each moved off its place by a
// fixed wobble, with radii from `radius` up in steps of `step`; its surfaces
// have contact, re-entrant and triple-point patches and creases every way.
struct Cluster {
  int count, columns, rows;
  double radius, step;
  double pitch[3];
};
std::vector<Ball> clusterOf(const Cluster& c);

// The balls as an input sphere list, indexed 0, 1, 2, ...
std::vector<surf::Sphere> spheresOf(const std::vector<Ball>& balls);

surf::SurfaceRequest requestFor(surf::SurfaceKind kind, double probe, double h, int threads = 2);

// The statistics of the triangle file the mesh of `balls` makes.
MeshStats meshStatsOf(const std::vector<Ball>& balls, surf::SurfaceKind kind, double probe, double h, int threads = 2);

// Closed, consistently oriented, no zero-area triangle, unit normals, sorted
// records, and normals agreeing with the winding almost everywhere.
void expectClosedOriented(const MeshStats& s);
