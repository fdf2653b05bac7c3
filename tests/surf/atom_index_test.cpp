// Box queries against a brute-force scan, including boxes whose cell columns
// wrap round the packed key range (where cells of one column are not adjacent).
#include "atom_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace surf {
namespace {

std::vector<std::uint32_t> bruteForce(const std::vector<Vec3>& c, Vec3 lo, Vec3 hi) {
  std::vector<std::uint32_t> out;
  for (std::uint32_t i = 0; i < c.size(); ++i)
    if (c[i].x >= lo.x && c[i].x <= hi.x && c[i].y >= lo.y && c[i].y <= hi.y && c[i].z >= lo.z && c[i].z <= hi.z)
      out.push_back(i);
  return out;
}

// A 7x7x7 lattice of centres (spacing 0.7) around `at`, cell size 1.
std::vector<Vec3> latticeAround(Vec3 at) {
  std::vector<Vec3> c;
  for (int k = -3; k <= 3; ++k)
    for (int j = -3; j <= 3; ++j)
      for (int i = -3; i <= 3; ++i) c.push_back({at.x + 0.7 * i, at.y + 0.7 * j, at.z + 0.7 * k});
  return c;
}

TEST(AtomIndex, BoxQueriesMatchABruteForceScan) {
  struct Case {
    const char* name;
    Vec3 at;  // lattice centre; the boxes are placed relative to it
  };
  // 2^20 cells up, packed z keys wrap from the top of the range to 0.
  const std::vector<Case> cases = {
      {"near the origin", {0.2, -0.3, 0.1}},
      {"across the packed z wrap", {5.5, -2.5, 1048576.0}},
      {"across the packed x and y wraps", {-1048576.0, 1048576.0, -3.0}},
  };
  const std::vector<std::pair<Vec3, Vec3>> boxes = {
      {{-1, -1, -1}, {1, 1, 1}}, {{-3, -0.5, -2.2}, {0.4, 3, 2.1}}, {{0.35, 0.35, -9}, {0.35, 0.35, 9}},
      {{-9, -9, -9}, {9, 9, 9}}, {{2, 2, 2}, {1, 1, 1}}};
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    std::vector<Vec3> c = latticeAround(tc.at);
    AtomIndex index(c, 1.0);
    for (const auto& [dlo, dhi] : boxes) {
      Vec3 lo = tc.at + dlo, hi = tc.at + dhi;
      std::vector<std::uint32_t> got = {7};  // results are appended after what is there
      index.query(lo, hi, got);
      std::vector<std::uint32_t> want = bruteForce(c, lo, hi);
      want.insert(want.begin(), 7);
      EXPECT_EQ(got, want);
    }
  }
}

}  // namespace
}  // namespace surf
