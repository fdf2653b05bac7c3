// Where two spheres meet: their circle, its points in a lattice plane, and
// its point nearest a segment.
#include "crease_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace surf {
namespace {

Balls ballsOf(std::initializer_list<std::pair<Vec3, double>> list) {
  Balls b;
  for (const auto& [c, r] : list) b.centre.push_back(c), b.radius.push_back(r), b.maxRadius = std::max(b.maxRadius, r);
  return b;
}

double gap(const Balls& b, std::uint32_t i, Vec3 p) { return norm(p - b.centre[i]) - b.radius[i]; }

TEST(CreaseGeometry, CirclePointsLieOnBothSpheres) {
  Balls b = ballsOf({{{0.1, 0.2, 0.3}, 1.7}, {{1.9, -0.4, 1.1}, 1.5}, {{0.1, 0.2, 0.3}, 1.0}, {{3.3, 0.2, 0.3}, 1.5}});
  CreaseCircle c;
  ASSERT_TRUE(creaseCircle(b, 0, 1, c));
  for (double angle : {0.0, 1.0, 2.5, -2.0}) {
    Vec3 p = c.at(angle);
    EXPECT_NEAR(gap(b, 0, p), 0, 1e-12);
    EXPECT_NEAR(gap(b, 1, p), 0, 1e-12);
    EXPECT_NEAR(c.angleOf(p), angle, 1e-12);
  }
  EXPECT_FALSE(creaseCircle(b, 0, 2, c));  // one inside the other
  EXPECT_FALSE(creaseCircle(b, 0, 3, c));  // apart (1.7 + 1.5 = 3.2 < 3.2000...)
  Vec3 in[2];
  ASSERT_EQ(circleInPlane(b, 0, 1, 2, 0.9, in), 2);
  for (Vec3 p : in) {
    EXPECT_EQ(p.z, 0.9);
    EXPECT_NEAR(gap(b, 0, p), 0, 1e-12);
    EXPECT_NEAR(gap(b, 1, p), 0, 1e-12);
  }
  EXPECT_EQ(circleInPlane(b, 0, 1, 2, 2.5, in), 0);  // above sphere 0
}

TEST(CreaseGeometry, NearestPointBetweenASegmentsEnds) {
  Balls b = ballsOf({{{0, 0, 0}, 1.5}, {{2, 0, 0}, 1.5}});  // circle x = 1, radius sqrt(1.25)
  CreaseCircle c;
  ASSERT_TRUE(creaseCircle(b, 0, 1, c));
  Vec3 out;
  // A side from sphere 0 to sphere 1 over the crease at z > 0.
  Vec3 p{0.6, 0.1, 1.4}, q{1.4, 0.1, 1.4};
  ASSERT_TRUE(nearestBetween(c, p, q, 0.75, 0.0075, out));
  EXPECT_NEAR(out.x, 1, 1e-12);
  EXPECT_NEAR(norm(out - Vec3{1, 0, 0}), std::sqrt(1.25), 1e-12);
  EXPECT_GT(out.z, 1);
  EXPECT_FALSE(nearestBetween(c, p, q, 0.3, 0.0075, out));                         // farther than h
  EXPECT_FALSE(nearestBetween(c, Vec3{1.2, 0.1, 1.4}, q, 0.75, 0.0075, out));      // not between the ends
}

}  // namespace
}  // namespace surf
