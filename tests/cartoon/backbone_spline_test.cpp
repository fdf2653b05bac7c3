#include "cartoon/backbone_spline.h"

#include <gtest/gtest.h>

#include "support/cartoon_fixtures.h"

namespace molworld::cartoon {
namespace {

void expectNear(Vec3 a, Vec3 b, double tolerance = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(BackboneSpline, PassesThroughItsControlsAndLeavesAlongTheEndChords) {
  std::vector<Vec3> controls = {{0, 0, 0}, {3.8, 0, 0}, {5, 3.5, 0.5}, {4, 6, 3}, {7, 8, 2}};
  BackboneSpline spline(controls);
  for (int i = 0; i < 5; ++i) expectNear(spline.point(i), controls[i]);
  expectNear(spline.derivative(0), controls[1] - controls[0]);
  expectNear(spline.derivative(4), controls[4] - controls[3]);
  // Between controls the curve is smooth: derivatives meet at a control.
  expectNear(spline.derivative(2 - 1e-9), spline.derivative(2 + 1e-9), 1e-6);
}

TEST(BackboneSpline, OneControlIsAPointAndTwoALine) {
  BackboneSpline point({{1, 2, 3}});
  expectNear(point.point(0), {1, 2, 3});
  expectNear(point.derivative(0), {0, 0, 0});
  BackboneSpline line({{0, 0, 0}, {4, 0, 0}});
  expectNear(line.point(0.25), {1, 0, 0});
  expectNear(line.secondDerivative(0.5), {0, 0, 0});
}

// The pleat alternates from residue to residue; the strand's course is a
// straight line, which the averaging keeps, and loops keep their guides.
TEST(BackboneSpline, StrandControlsLoseThePleatAndKeepTheCourse) {
  CartoonChain chain = testing::twoStrandSheet(9);
  std::vector<const CartoonResidue*> run = testing::runOf(chain);
  std::vector<Vec3> controls = smoothedControls(run);
  ASSERT_EQ(controls.size(), run.size());
  for (int i = 2; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(controls[i].z, 0, 0.15);  // the guides are 0.9 A off
    EXPECT_NEAR(controls[i].x, run[i]->guide.x, 0.1);
  }
  for (std::size_t i = 0; i < run.size(); ++i)
    if (run[i]->secondary == SecondaryClass::Loop) expectNear(controls[i], run[i]->guide);
}

}  // namespace
}  // namespace molworld::cartoon
