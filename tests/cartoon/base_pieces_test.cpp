/*
 * Checks the solids drawn for nucleic acid bases, one slab at a time and then along a strand. The
 * slab tests take a regular ring fixture, spoil it where needed, and compare the piece's volume
 * with the rings' area times the thickness. The strand test passes a run, its spline and a profile
 * to addBasePieces and counts the pieces of each kind.
 */
#include "cartoon/base_pieces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/cartoon_fixtures.h"
#include "support/mesh_invariants.h"

namespace molworld::cartoon {
namespace {

constexpr double kSide = 1.39;  // the fixtures' ring bond
// Six equilateral triangles of side s make 1.5 * sqrt(3) * s * s, about 5.020 here. The regular
// pentagon is 5 * s * s / (4 * tan 36 degrees), about 3.324.
const double kHexagon = 1.5 * std::sqrt(3.0) * kSide * kSide;
const double kPentagon = 1.25 * kSide * kSide / std::tan(std::numbers::pi / 5);

// A slab is the prism over its rings: closed, outward, as thick as asked.
TEST(BaseSlab, IsAClosedPrismOverTheRings) {
  for (bool purine : {true, false}) {
    SCOPED_TRACE(purine ? "purine" : "pyrimidine");
    CartoonMesh mesh;
    ASSERT_TRUE(addBaseSlab(testing::regularBase(purine), 0.3, 4, mesh));
    testing::expectSoundPieces(mesh, 4, 4);
    double area = purine ? kHexagon + kPentagon : kHexagon;
    // The 0.3 passed in is half the thickness, hence 0.6. A purine's rings share an edge without
    // overlapping, so their areas add: (5.020 + 3.324) * 0.6 is about 5.006, all in one piece.
    EXPECT_NEAR(testing::pieceReports(mesh).at(0).volume, area * 0.6, 1e-3);
    EXPECT_EQ(mesh.pieces.at(0).kind, PieceKind::BaseSlab);
  }
}

TEST(BaseSlab, MisshapenRingsMakeNoSlab) {
  struct Case {
    const char* name;
    BaseAtoms base;
  };
  BaseAtoms short6 = testing::regularBase(false);
  short6.sixRing.pop_back();
  BaseAtoms flat = testing::regularBase(false);
  for (int k = 0; k < 6; ++k) flat.sixRing[k] = {1.0 * k, 0, 0};
  BaseAtoms crossed = testing::regularBase(false);
  std::swap(crossed.sixRing[1], crossed.sixRing[4]);
  BaseAtoms notANumber = testing::regularBase(true);
  // The six-ring is still whole, yet this must refuse the slab altogether, unlike a folded
  // five-ring, which is dropped alone.
  notANumber.fiveRing[1].z = std::numeric_limits<double>::quiet_NaN();
  std::vector<Case> cases = {
      {"five atoms in the six-ring", short6},
      {"atoms on a line", flat},
      {"a ring that crosses itself", crossed},
      {"an atom not a number", notANumber},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CartoonMesh mesh;
    EXPECT_FALSE(addBaseSlab(c.base, 0.3, 0, mesh));
    // A refusal must leave no stray vertices behind.
    EXPECT_TRUE(mesh.positions.empty());
    EXPECT_TRUE(mesh.pieces.empty());
  }
}

// A five-ring folded back over the six-ring is left out; the six-ring stays.
TEST(BaseSlab, FoldedFiveRingLeavesTheSixRing) {
  BaseAtoms base = testing::regularBase(true);
  for (Vec3& a : base.fiveRing) a = {-0.3 * a.x, -0.3 * a.y, a.z};
  CartoonMesh mesh;
  ASSERT_TRUE(addBaseSlab(base, 0.3, 0, mesh));
  testing::expectSoundPieces(mesh, 0, 0);
  EXPECT_NEAR(testing::pieceReports(mesh).at(0).volume, kHexagon * 0.6, 1e-3);
}

int count(const CartoonMesh& mesh, PieceKind kind) {
  int n = 0;
  for (const CartoonPiece& p : mesh.pieces) n += p.kind == kind;
  return n;
}

// Each nucleotide gets its rod (and slab), or the rod alone when its rings
// make no slab; one without the atoms gets nothing.
TEST(BasePieces, ShapeFallsBackToTheStick) {
  CartoonChain chain = testing::nucleicStrand(4);
  chain.residues[1].base.sixRing[2] = chain.residues[1].base.sixRing[3];  // two atoms on one point
  chain.residues[2].base = {};
  std::vector<const CartoonResidue*> run = testing::runOf(chain);
  std::vector<Vec3> guides;
  for (const CartoonResidue* r : run) guides.push_back(r->guide);
  BackboneSpline spline(guides);
  ProfileTable profile(8);
  for (BaseShape shape : {BaseShape::Stick, BaseShape::Slab}) {
    SCOPED_TRACE(shape == BaseShape::Slab ? "slab" : "stick");
    CartoonStyle style;
    style.baseShape = shape;
    CartoonMesh mesh;
    addBasePieces(run, spline, style, profile, mesh);
    testing::expectSoundPieces(mesh, 0, 3);
    // Residue 2 has no base atoms, which leaves rods for 0, 1 and 3. Residue 1 has a degenerate
    // six-ring, which leaves slabs for 0 and 3.
    EXPECT_EQ(count(mesh, PieceKind::BaseStick), 3);
    EXPECT_EQ(count(mesh, PieceKind::BaseSlab), shape == BaseShape::Slab ? 2 : 0);
  }
}

}  // namespace
}  // namespace molworld::cartoon
