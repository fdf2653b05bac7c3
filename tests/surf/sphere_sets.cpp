/*
 * Turns fixed sets of balls into indexed spheres, a mesh, triangle-file text and finally
 * statistics, so the checks judge the written text, rounding included, rather than the mesh in
 * memory.
 */
#include "sphere_sets.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tri_writer.h"

std::vector<Ball> clusterOf(const Cluster& c) {
  std::vector<Ball> balls;
  const int layer = c.columns * c.rows;
  // Ball 27 of a 5 by 4 grid lands in column 2, row 1, layer 1. As 7 and 31 share no factor, 31
  // steps pass before the radii repeat, the largest being radius + 30 * step.
  for (int i = 0; i < c.count; ++i)
    balls.push_back({c.radius + c.step * (i * 7 % 31), c.pitch[0] * (i % c.columns) + 0.37 * std::sin(i),
                     c.pitch[1] * (i / c.columns % c.rows) + 0.29 * std::cos(3.0 * i),
                     c.pitch[2] * (i / layer) + 0.41 * std::sin(5.0 * i)});
  return balls;
}

std::vector<surf::Sphere> spheresOf(const std::vector<Ball>& balls) {
  std::vector<surf::Sphere> out;
  for (std::size_t i = 0; i < balls.size(); ++i)
    out.push_back({static_cast<std::int32_t>(i), balls[i].r, balls[i].x, balls[i].y, balls[i].z});
  return out;
}

surf::SurfaceRequest requestFor(surf::SurfaceKind kind, double probe, double h, int threads) {
  surf::SurfaceRequest req;
  req.kind = kind;
  req.probe = probe;
  req.spacing = h;
  req.threads = threads;
  return req;
}

MeshStats meshStatsOf(const std::vector<Ball>& balls, surf::SurfaceKind kind, double probe, double h, int threads) {
  std::vector<surf::Sphere> sp = spheresOf(balls);
  return meshStats(surf::formatTriangles(surf::buildSurface(sp, requestFor(kind, probe, h, threads)), sp, threads));
}

void expectClosedOriented(const MeshStats& s) {
  EXPECT_TRUE(s.wellFormed);
  // An empty mesh would pass the zero counts below.
  EXPECT_GT(s.triangles, 0);
  EXPECT_EQ(s.boundaryEdges, 0);
  EXPECT_EQ(s.nonManifoldEdges, 0);
  EXPECT_EQ(s.misorientedEdges, 0);
  EXPECT_EQ(s.degenerate, 0);
  EXPECT_EQ(s.badNormals, 0);
  // Whole-number division: 33 triangles allow no inward normal, 34 allow one, 200 allow six.
  EXPECT_LT(s.inwardNormals, s.triangles * 3 / 100 + 1);
  EXPECT_TRUE(s.sortedByAtom);
}
