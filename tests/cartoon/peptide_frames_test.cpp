#include "cartoon/peptide_frames.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/cartoon_fixtures.h"

namespace molworld::cartoon {
namespace {

std::vector<Vec3> directionsOf(const CartoonChain& chain) {
  std::vector<const CartoonResidue*> run = testing::runOf(chain);
  BackboneSpline spline(smoothedControls(run));
  std::vector<Vec3> directions = residueWidthDirections(run, spline);
  EXPECT_EQ(directions.size(), run.size());
  for (std::size_t i = 0; i < directions.size(); ++i) {
    EXPECT_NEAR(length(directions[i]), 1, 1e-9) << i;
    EXPECT_NEAR(dot(directions[i], splineTangent(spline, static_cast<double>(i))), 0, 1e-9) << i;
  }
  return directions;
}

// The carbonyls alternate across the sheet; the ribbon must not turn over
// with them.
TEST(PeptideFrames, StrandDirectionsStayOnOneSide) {
  std::vector<Vec3> d = directionsOf(testing::twoStrandSheet(7));
  for (int i = 1; i < 7; ++i) EXPECT_GT(dot(d[i], d[0]), 0.95) << i;
  for (int i = 0; i < 7; ++i) EXPECT_GT(std::fabs(d[i].y), 0.95) << i;  // across the sheet, in its plane
}

// A helix ribbon lies along the axis, its flat face outwards, whether the
// carbonyls say so or only the bend of the trace does (no carbonyls, or
// carbonyls that give no direction).
TEST(PeptideFrames, HelixRibbonLiesAlongTheAxis) {
  CartoonChain withO = testing::idealHelix(12);
  CartoonChain caOnly = withO;
  for (CartoonResidue& r : caOnly.residues) r.orient.reset();
  CartoonChain orientOnGuide = withO;
  for (CartoonResidue& r : orientOnGuide.residues) r.orient = r.guide;
  for (const CartoonChain* chain : {&withO, &caOnly, &orientOnGuide}) {
    SCOPED_TRACE(chain == &withO ? "carbonyls" : chain == &caOnly ? "no carbonyls" : "carbonyls on the guides");
    std::vector<Vec3> d = directionsOf(*chain);
    for (int i = 1; i < 11; ++i) {
      Vec3 guide = chain->residues[i].guide;
      Vec3 outwards = normalized({guide.x, guide.y, 0});
      EXPECT_GT(std::fabs(d[i].z), 0.75) << i;
      EXPECT_LT(std::fabs(dot(d[i], outwards)), 0.3) << i;
    }
  }
}

// A straight trace with nothing to turn it by still gets one steady frame.
TEST(PeptideFrames, StraightTraceWithoutAtomsGetsOneSteadyDirection) {
  CartoonChain chain;
  for (int i = 0; i < 5; ++i) {
    CartoonResidue r;
    r.guide = {3.8 * i, 0, 0};
    chain.residues.push_back(r);
  }
  std::vector<Vec3> d = directionsOf(chain);
  for (int i = 1; i < 5; ++i) EXPECT_GT(dot(d[i], d[0]), 1 - 1e-9) << i;
}

}  // namespace
}  // namespace molworld::cartoon
