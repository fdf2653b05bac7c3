/*
 * Builds spheres at several subdivision levels and checks them as closed shells, then checks the
 * choice of the level for a wanted depth.
 */
#include "mesh/icosphere.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "support/mesh_checks.h"

namespace molworld {
namespace {

TEST(Icosphere, ClosedOutwardAndNearTheSphere) {
  for (int subdivisions : {0, 1, 2, 3}) {
    SCOPED_TRACE(subdivisions);
    TriangleMesh mesh = icosphere(subdivisions, 2.0f);
    // Each level splits every face in four: 20, 80, 320 and 1280 triangles.
    EXPECT_EQ(mesh.triangleCount(), 20u << (2 * subdivisions));
    MeshShape shape = meshShape(mesh);
    EXPECT_EQ(shape.openEdges, 0u);
    EXPECT_EQ(shape.eulerCharacteristic, 2);
    EXPECT_EQ(shape.inwardFaces, 0u);
    for (const MeshVertex& v : mesh.vertices)
      EXPECT_NEAR(std::hypot(v.position[0], v.position[1], v.position[2]), 2.0, 1e-6);
    // The faces fall short of the sphere's area by at most what their depth allows.
    double depth = icosphereFacetDepth(subdivisions);
    EXPECT_LT(shape.area, 4 * std::numbers::pi * 4);
    EXPECT_GT(shape.area, 4 * std::numbers::pi * 4 * std::pow(1 - depth, 2));
  }
}

TEST(Icosphere, FewestSubdivisionsForADepth) {
  for (int s = 0; s < 4; ++s) EXPECT_GT(icosphereFacetDepth(s), icosphereFacetDepth(s + 1));
  EXPECT_EQ(icosphereSubdivisionsFor(1.0, 1.0, 5), 0);
  int s = icosphereSubdivisionsFor(10.0, 0.05, 5);
  EXPECT_LE(icosphereFacetDepth(s) * 10, 0.05);
  // One level less must miss the tolerance, so s is the smallest that meets it; this needs s to be
  // at least 1.
  EXPECT_GT(icosphereFacetDepth(s - 1) * 10, 0.05);
  // The last argument caps the result, though the tolerance is not met.
  EXPECT_EQ(icosphereSubdivisionsFor(1e6, 0.05, 5), 5);
}

}  // namespace
}  // namespace molworld
