#include "cartoon/cartoon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cartoon/molecule_trace.h"
#include "support/cartoon_fixtures.h"
#include "support/load_text.h"
#include "support/mesh_invariants.h"
#include "support/real_files.h"
#include "support/test_support.h"

namespace molworld::cartoon {
namespace {

using testing::expectSoundPieces;
using testing::Folds;

int countPieces(const CartoonMesh& mesh, PieceKind kind) {
  int n = 0;
  for (const CartoonPiece& piece : mesh.pieces) n += piece.kind == kind;
  return n;
}

// Every shape made in code, with the pieces it must give: each piece closed,
// outward, with unit normals and the keys of its residues.
TEST(Cartoon, ShapesGiveSoundPieces) {
  struct Case {
    const char* name;
    std::vector<CartoonChain> chains;
    int backbones, rods;
  };
  CartoonChain broken = testing::coil(12);
  broken.residues[5].breakBefore = true;
  CartoonChain lone = testing::coil(5);
  lone.residues[2].breakBefore = lone.residues[3].breakBefore = true;
  CartoonChain caOnly = testing::continued({testing::idealHelix(10), testing::twoStrandSheet(5)});
  for (CartoonResidue& r : caOnly.residues) r.orient.reset();
  std::vector<Case> cases = {
      {"helix", {testing::idealHelix(14)}, 1, 0},
      {"two-strand sheet", {testing::twoStrandSheet(6)}, 1, 0},
      {"loop", {testing::coil(9)}, 1, 0},
      {"helix, loop and sheet in one run",
       {testing::continued({testing::coil(3), testing::idealHelix(11), testing::twoStrandSheet(4)})},
       1,
       0},
      {"nucleic acid", {testing::nucleicStrand(10)}, 1, 10},
      {"two residues", {testing::coil(2)}, 1, 0},
      {"break mid-chain", {broken}, 2, 0},
      {"a lone residue between breaks", {lone}, 3, 0},
      {"no orienting atoms", {caOnly}, 1, 0},
      {"several chains", {testing::idealHelix(8), testing::coil(4, 8), testing::nucleicStrand(3, 12)}, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CartoonMesh mesh = buildCartoon(c.chains);
    int residues = 0;
    for (const CartoonChain& chain : c.chains) residues += static_cast<int>(chain.residues.size());
    expectSoundPieces(mesh, 0, residues - 1);
    EXPECT_EQ(countPieces(mesh, PieceKind::Backbone), c.backbones);
    EXPECT_EQ(countPieces(mesh, PieceKind::BaseStick), c.rods);
  }
}

// Input a careless reader might hand over: the pieces stay sound.
TEST(Cartoon, OddInputGivesSoundPieces) {
  struct Case {
    const char* name;
    CartoonChain chain;
    int backbones;
  };
  double nan = std::numeric_limits<double>::quiet_NaN();
  CartoonChain gap = testing::idealHelix(9);
  gap.residues[4].guide.y = nan;
  CartoonChain repeated = testing::twoStrandSheet(5);
  repeated.residues[3].guide = repeated.residues[2].guide;
  repeated.residues[4].guide = repeated.residues[2].guide;
  CartoonChain allAtOnePoint = testing::coil(4);
  for (CartoonResidue& r : allAtOnePoint.residues) r.guide = {1, 2, 3};
  CartoonChain orientOnGuide = testing::idealHelix(6);
  for (CartoonResidue& r : orientOnGuide.residues) r.orient = r.guide;
  CartoonChain badOrient = testing::coil(6);
  badOrient.residues[2].orient = Vec3{nan, 0, 0};
  CartoonChain mixed = testing::continued({testing::idealHelix(5), testing::nucleicStrand(4)});
  std::vector<Case> cases = {
      {"a guide that is not a number", gap, 2},       {"three residues at one point", repeated, 1},
      {"every guide at one point", allAtOnePoint, 1}, {"orienting atom on the guide", orientOnGuide, 1},
      {"orienting atom not a number", badOrient, 1},  {"protein then nucleic acid in one chain", mixed, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CartoonMesh mesh = buildCartoon({c.chain});
    expectSoundPieces(mesh, 0, static_cast<int>(c.chain.residues.size()) - 1);
    EXPECT_EQ(countPieces(mesh, PieceKind::Backbone), c.backbones);
  }
}

// A pleated strand of six residues along x, carbonyls across in y, going
// on straight into six loop residues: the ribbon is as wide as a strand
// along its body, and its arrow starts at the full arrow width at once.
TEST(Cartoon, StrandsEndInArrows) {
  CartoonChain chain;
  for (int i = 0; i < 12; ++i) {
    CartoonResidue r;
    double side = i % 2 ? 1 : -1;
    r.guide = {3.3 * i, 0, i < 6 ? 0.9 * side : 0};
    r.orient = r.guide + Vec3{0.3, 1.2 * side, 0};
    r.secondary = i < 6 ? SecondaryClass::Strand : SecondaryClass::Loop;
    r.key = i;
    chain.residues.push_back(r);
  }
  CartoonStyle style;
  CartoonMesh mesh = buildCartoon({chain}, style);
  double arrowStart = 3.3 * 4.5;  // halfway between the last two strand guides
  double bodyReach = 0, arrowReach = 0;
  for (const auto& p : mesh.positions) {
    double& reach = p[0] < arrowStart ? bodyReach : arrowReach;
    reach = std::max(reach, std::fabs(double{p[1]}));
  }
  EXPECT_NEAR(bodyReach, style.strandHalfWidth, 0.05);
  EXPECT_GT(arrowReach, 0.95 * style.arrowHalfWidth);
}

// A residue owns the stretch of the trace nearest its guide, and the
// caller's key reaches every vertex there.
TEST(Cartoon, VerticesCarryTheirResiduesKeys) {
  CartoonChain chain = testing::idealHelix(8, 100);
  CartoonMesh mesh = buildCartoon({chain});
  int checked = 0;
  for (std::size_t v = 0; v < mesh.positions.size(); ++v) {
    Vec3 p{mesh.positions[v][0], mesh.positions[v][1], mesh.positions[v][2]};
    for (const CartoonResidue& r : chain.residues) {
      if (length(p - r.guide) > 1.5) continue;
      EXPECT_EQ(mesh.keys[v], r.key) << "vertex " << v;
      ++checked;
    }
  }
  EXPECT_GT(checked, 8 * 8);
}

TEST(Cartoon, StyleOutOfRangeIsBroughtIntoRange) {
  CartoonStyle style;
  style.segmentsPerResidue = 3;
  style.profilePoints = 10;
  style.loopRadius = -1;
  style.helixHalfThickness = std::numeric_limits<double>::quiet_NaN();
  style.baseShape = BaseShape::Slab;
  CartoonMesh mesh = buildCartoon(
      {testing::continued({testing::idealHelix(6), testing::coil(3)}), testing::nucleicStrand(3, 9)}, style);
  // A ribbon 0.02 A thin folds at its flat ends, as a sheet of paper would.
  expectSoundPieces(mesh, 0, 11, Folds::Allowed);
}

TEST(Cartoon, NoChainsGiveNoPieces) {
  EXPECT_TRUE(buildCartoon({}).pieces.empty());
  EXPECT_TRUE(buildCartoon({CartoonChain{}}).positions.empty());
}

// Real structures as molworld reads them: a protein of one chain, four
// chains with long helices, and a DNA duplex in both base shapes.
TEST(Cartoon, RealStructuresGiveSoundPieces) {
  struct Case {
    const char* name;
    int backbones;
    BaseShape shape;
    int rods, slabs;
    int profilePoints = CartoonStyle{}.profilePoints;
  };
  std::vector<Case> cases = {
      {"1ubq.pdb", 1, BaseShape::Stick, 0, 0},
      {"4hhb.pdb", 4, BaseShape::Stick, 0, 0},
      // Finer sections show where a kinked helix would fold its ribbon.
      {"4hhb.pdb", 4, BaseShape::Stick, 0, 0, 12},
      {"1bna.pdb", 2, BaseShape::Stick, 24, 0},
      {"1bna.pdb", 2, BaseShape::Slab, 24, 24},
  };
  for (const Case& c : cases) {
    const std::filesystem::path file = testing::realPdbFileOrNote(c.name);
    if (file.empty()) continue;
    SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.profilePoints) + " points");
    testing::Loaded loaded = testing::loadFile(file.string());
    MoleculeTrace input = traceMolecule(loaded.molecule());
    CartoonStyle style;
    style.baseShape = c.shape;
    style.profilePoints = c.profilePoints;
    CartoonMesh mesh = buildCartoon(input.chains, style);
    expectSoundPieces(mesh, 0, static_cast<int>(input.residues.size()) - 1);
    EXPECT_EQ(countPieces(mesh, PieceKind::Backbone), c.backbones);
    EXPECT_EQ(countPieces(mesh, PieceKind::BaseStick), c.rods);
    EXPECT_EQ(countPieces(mesh, PieceKind::BaseSlab), c.slabs);
  }
}

}  // namespace
}  // namespace molworld::cartoon
