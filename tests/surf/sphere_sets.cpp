/*
 * Builds sphere lists and requests from plain balls, then chains meshing, triangle text and
 * statistics, so the checks judge the text as a reader of it would.
 */
#include "sphere_sets.h"

#include <gtest/gtest.h>

#include "tri_writer.h"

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
  // Triangles name atoms by position in `sp`, so both calls need the same list.
  return meshStats(surf::formatTriangles(surf::buildSurface(sp, requestFor(kind, probe, h, threads)), sp, threads));
}

void expectClosedOriented(const MeshStats& s) {
  EXPECT_TRUE(s.wellFormed);
  EXPECT_GT(s.triangles, 0);
  EXPECT_EQ(s.boundaryEdges, 0);
  EXPECT_EQ(s.nonManifoldEdges, 0);
  EXPECT_EQ(s.misorientedEdges, 0);
  EXPECT_EQ(s.degenerate, 0);
  EXPECT_EQ(s.badNormals, 0);
  // Whole-number bound: 1000 triangles allow up to 30 inward normals, fewer than 34 allow none.
  EXPECT_LT(s.inwardNormals, s.triangles * 3 / 100 + 1);
  EXPECT_TRUE(s.sortedByAtom);
}
