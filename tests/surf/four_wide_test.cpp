// The four-wide helpers the field scans use must answer exactly as the plain
// one-value-at-a-time loops they replaced, ties and signed zeros included:
// the mesh's bytes depend on which sphere or feature wins.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <vector>

#include "four_wide.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The loop the scans used to run: the first value below all before it wins.
void scalarLeast(const std::vector<double>& v, double start, double& value, std::size_t& index) {
  value = start;
  index = 0;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (v[i] < value) value = v[i], index = i;
}

void wideLeast(const std::vector<double>& v, double start, double& value, std::size_t& index) {
  surf::Least4 least(start);
  for (std::size_t l = 0; l * 4 < v.size(); ++l) least.add(surf::load4(&v[4 * l]), static_cast<long long>(l));
  value = least.value();
  index = least.index();
}

TEST(Least4, PicksTheFirstSmallestLikeTheScalarLoop) {
  // Few distinct values, so that ties inside and across slots are common;
  // some streams never go below their start.
  std::mt19937 gen(7);
  for (int trial = 0; trial < 2000; ++trial) {
    std::size_t lanes = 1 + gen() % 9;
    std::vector<double> v(4 * lanes);
    for (double& x : v) x = static_cast<double>(gen() % 5) - 2;
    double start = trial % 3 == 0 ? -1.5 : kInf;
    double want, got;
    std::size_t wantAt, gotAt;
    scalarLeast(v, start, want, wantAt);
    wideLeast(v, start, got, gotAt);
    ASSERT_EQ(got, want) << trial;
    ASSERT_EQ(gotAt, wantAt) << trial;
  }
}

TEST(Least4, KeepsTheStartWhenNothingIsBelowIt) {
  std::vector<double> v = {3, kInf, 2, 5};
  double got;
  std::size_t at;
  wideLeast(v, 2, got, at);
  EXPECT_EQ(got, 2);
  EXPECT_EQ(at, 0u);
}

TEST(FourWide, ElementsMatchTheirScalarExpressions) {
  const double xs[] = {-0.0, 0.0, -2.5, 1e-310, -kInf, kInf, 3.0, -1e300};
  for (std::size_t i = 0; i + 4 <= std::size(xs); i += 4) {
    surf::Wide4 v = surf::load4(&xs[i]);
    surf::Wide4 a = surf::abs4(v), m = surf::max4(surf::splat4(0.0), v);
    for (int j = 0; j < 4; ++j) {
      double x = xs[i + static_cast<std::size_t>(j)];
      EXPECT_EQ(std::signbit(a[j]), std::signbit(std::fabs(x))) << x;
      EXPECT_EQ(a[j], std::fabs(x)) << x;
      EXPECT_EQ(std::signbit(m[j]), std::signbit(std::max(0.0, x))) << x;
      EXPECT_EQ(m[j], std::max(0.0, x)) << x;
    }
  }
  EXPECT_EQ(surf::least4(surf::Wide4{4, -1, -1, 2}, 0), -1);
}

}  // namespace
