/*
 * Checks the cross-sections swept along the trace: how wide they are at each place of a run, and
 * the outline drawn for one. SectionPlan is built from a run and a style, then asked at u, which
 * counts residues from 0 with fractions between guides. ProfileTable turns a section into points
 * around its centre.
 */
#include "cartoon/cross_section.h"

#include <gtest/gtest.h>

#include "support/cartoon_fixtures.h"

namespace molworld::cartoon {
namespace {

using S = SecondaryClass;

// The half width along a run of the given classes, at u, on the given side.
TEST(SectionPlan, WidthsAlongARun) {
  struct Case {
    const char* name;
    std::vector<S> classes;
    double u;
    ShoulderSide side;
    double halfWidth;
  };
  CartoonStyle style;
  double loop = style.loopRadius, helix = style.helixHalfWidth, strand = style.strandHalfWidth,
         arrow = style.arrowHalfWidth;
  const auto B = ShoulderSide::Before, A = ShoulderSide::After;
  // The arrow covers the last strand residue, from half a step before its guide to half a step
  // after. With {Strand, Strand, Loop} it runs from u = 0.5 to 1.5, so u = 1 gives the mean of
  // arrow and loop. At u = 0.5 the width jumps, and the side picks which of the two widths is
  // returned.
  std::vector<Case> cases = {
      {"helix at its guide", {S::Helix, S::Helix, S::Helix}, 1, A, helix},
      {"loop at its guide", {S::Loop, S::Loop}, 0, A, loop},
      {"loop meets helix halfway", {S::Loop, S::Helix}, 0.5, A, (loop + helix) / 2},
      {"blend done at the helix guide", {S::Loop, S::Helix, S::Helix}, 1, A, helix},
      {"strand body", {S::Strand, S::Strand, S::Strand, S::Loop}, 1, A, strand},
      {"shoulder, strand side", {S::Strand, S::Strand, S::Loop}, 0.5, B, strand},
      {"shoulder, arrow side", {S::Strand, S::Strand, S::Loop}, 0.5, A, arrow},
      {"arrow halfway", {S::Strand, S::Strand, S::Loop}, 1, A, (arrow + loop) / 2},
      {"arrow tip meets the loop", {S::Strand, S::Strand, S::Loop}, 1.5, A, loop},
      {"arrow tip meets a helix", {S::Strand, S::Strand, S::Helix}, 1.5, A, helix},
      {"arrow at the run's end", {S::Strand, S::Strand}, 1, A, (arrow + loop) / 2},
      {"one-residue strand: loop side", {S::Loop, S::Strand, S::Loop}, 0.5, B, loop},
      {"one-residue strand: arrow side", {S::Loop, S::Strand, S::Loop}, 0.5, A, arrow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CartoonChain chain;
    for (S s : c.classes) {
      CartoonResidue r;
      r.secondary = s;
      chain.residues.push_back(r);
    }
    SectionPlan plan(testing::runOf(chain), style);
    EXPECT_NEAR(plan.at(c.u, c.side).halfWidth, c.halfWidth, 1e-9);
  }
}

TEST(SectionPlan, NucleicAcidsAreRoundTubesWithoutArrows) {
  CartoonChain chain;
  CartoonResidue nucleotide;
  // The class says strand on purpose: the nucleic flag must win over it, or an arrow would begin
  // at u = 1.5, before residue 2.
  nucleotide.secondary = S::Strand;
  nucleotide.nucleic = true;
  chain.residues.assign(3, nucleotide);
  CartoonStyle style;
  SectionPlan plan(testing::runOf(chain), style);
  for (double u : {0.0, 1.0, 1.5, 2.0}) {
    Section s = plan.at(u);
    EXPECT_EQ(s.halfWidth, style.nucleicRadius);
    EXPECT_EQ(s.halfThickness, style.nucleicRadius);
    EXPECT_EQ(s.squareness, 0);
  }
  EXPECT_FALSE(plan.shoulderBefore(2));
}

// Every section is a simple loop turning counter-clockwise, inside its box:
// the tube's outward winding rests on it.
TEST(ProfileTable, SectionsTurnCounterClockwise) {
  for (int points : {8, 12, 32}) {
    ProfileTable profile(points);
    for (Section s : {Section{1, 1, 0}, Section{1.4, 0.25, 1}, Section{2, 0.3, 0.5}}) {
      double twiceArea = 0;
      for (int j = 0; j < points; ++j) {
        double x0, y0, x1, y1;
        profile.point(s, j, x0, y0);
        profile.point(s, (j + 1) % points, x1, y1);
        // Twice the signed area of the triangle from the centre to two neighbouring points;
        // positive means this step turns counter-clockwise. The modulo above closes the loop from
        // the last point to the first.
        EXPECT_GT(x0 * y1 - x1 * y0, 0) << points << " points, point " << j;
        EXPECT_LE(std::fabs(x0), s.halfWidth + 1e-12);
        EXPECT_LE(std::fabs(y0), s.halfThickness + 1e-12);
        twiceArea += x0 * y1 - x1 * y0;
      }
      EXPECT_GT(twiceArea, 0);
    }
  }
}

}  // namespace
}  // namespace molworld::cartoon
