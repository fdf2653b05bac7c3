/*
 * Builds closed and open tubes, checks their edges, facing and size, and checks the choice of the
 * segment count for a wanted depth.
 */
#include "mesh/tube.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "support/mesh_checks.h"

namespace molworld {
namespace {

TEST(Tube, ClosedTubeIsAClosedOutwardShell) {
  TriangleMesh mesh = closedTube(12, 0.5f);
  MeshShape shape = meshShape(mesh);
  EXPECT_EQ(shape.openEdges, 0u);
  EXPECT_EQ(shape.eulerCharacteristic, 2);
  EXPECT_EQ(shape.inwardFaces, 0u);
  // Two caps of 12 triangles (1.5) and 12 sides of height 1 (about 3.106): about 4.606 in all.
  double expected = 2 * 12 * 0.5 * 0.5 * std::sin(2 * std::numbers::pi / 12) / 2 + 12 * 2 * 0.5 * std::sin(std::numbers::pi / 12);
  EXPECT_NEAR(shape.area, expected, 1e-5);
}

TEST(Tube, OpenTubeHasItsTwoRimsOpen) {
  TriangleMesh mesh = openTube(16, 0.1f);
  MeshShape shape = meshShape(mesh);
  // Sixteen rim edges at each end.
  EXPECT_EQ(shape.openEdges, 32u);
  EXPECT_EQ(shape.inwardFaces, 0u);
  for (const MeshVertex& v : mesh.vertices) {
    EXPECT_NEAR(std::hypot(v.position[0], v.position[2]), 0.1, 1e-7);
    EXPECT_NEAR(std::fabs(v.position[1]), 0.5, 0);
  }
}

TEST(Tube, FewestSegmentsForADepth) {
  EXPECT_EQ(tubeSegmentsFor(0.1, 0.05, 8), 8);
  int n = tubeSegmentsFor(10, 0.05, 8);
  // For radius 10 that is n = 32 (0.048), as 31 segments reach 0.051.
  EXPECT_LE(10 * (1 - std::cos(std::numbers::pi / n)), 0.05);
  EXPECT_GT(10 * (1 - std::cos(std::numbers::pi / (n - 1))), 0.05);
}

}  // namespace
}  // namespace molworld
