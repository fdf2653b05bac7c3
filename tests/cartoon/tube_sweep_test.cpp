/*
 * Sweeps one or two rings into a closed mesh and compares it with the exact sphere or capsule,
 * then checks the frame ringAt builds from a tangent and a width hint.
 */
#include "cartoon/tube_sweep.h"

#include <gtest/gtest.h>

#include <numbers>

#include "support/mesh_invariants.h"

namespace molworld::cartoon {
namespace {

constexpr double kPi = std::numbers::pi;

// Round tubes finely sampled come close to the solids they stand for; a cap
// turned inwards or a ring missed would show in the volume.
TEST(TubeSweep, RoundPiecesComeCloseToTheirSolids) {
  struct Case {
    const char* name;
    double length, radius;
    double volume, area;
  };
  std::vector<Case> cases = {
      {"one ring: a sphere", 0, 1, 4 * kPi / 3, 4 * kPi},
      {"two rings: a capsule", 10, 0.5, kPi * 0.25 * 10 + 4 * kPi * 0.125 / 3,
       2 * kPi * 0.5 * 10 + 4 * kPi * 0.25},
  };
  ProfileTable profile(64);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Section round{c.radius, c.radius, 0};
    std::vector<TubeRing> rings = {ringAt({1, 2, 3}, {0, 0, 1}, {1, 0, 0}, round, 7)};
    if (c.length > 0) rings.push_back(ringAt({1, 2, 3 + c.length}, {0, 0, 1}, {1, 0, 0}, round, 7));
    CartoonMesh mesh;
    sweepTube(rings, profile, PieceKind::BaseStick, mesh);
    testing::expectSoundPieces(mesh, 7, 7);
    testing::PieceReport r = testing::pieceReports(mesh).at(0);
    // The 2% allows for flat facets yet still catches a lost cap: the capsule holds about 8.38, so
    // 0.17 may be missing, while one half sphere of radius 0.5 holds 0.26.
    EXPECT_NEAR(r.volume, c.volume, 0.02 * c.volume);
    EXPECT_NEAR(r.area, c.area, 0.02 * c.area);
  }
}

TEST(TubeSweep, FrameIsMadeRightHandedAndPerpendicular) {
  // The hint (1, 0, 1) leans along the tangent; without that part (1, 0, 0) is left.
  TubeRing ring = ringAt({0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 0}, 0);
  EXPECT_NEAR(ring.width.x, 1, 1e-12);
  EXPECT_NEAR(ring.width.z, 0, 1e-12);
  EXPECT_NEAR(ring.normal.y, 1, 1e-12);  // width x normal = tangent
  // A hint parallel to the tangent gives no direction across it, so any perpendicular unit width
  // passes.
  TubeRing along = ringAt({0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {1, 1, 0}, 0);
  EXPECT_NEAR(length(along.width), 1, 1e-12);
  EXPECT_NEAR(dot(along.width, along.tangent), 0, 1e-12);
}

}  // namespace
}  // namespace molworld::cartoon
