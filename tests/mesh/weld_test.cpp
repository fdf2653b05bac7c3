#include "mesh/weld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "mesh/icosphere.h"

namespace molworld {
namespace {

using Triangle = std::array<std::array<float, 6>, 3>;

// Each triangle as its three corners from the smallest, so that the same
// triangle in another order of corners, but the same winding, compares equal.
std::vector<Triangle> triangles(const TriangleMesh& mesh) {
  std::vector<Triangle> all;
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    Triangle tri;
    for (int i = 0; i < 3; ++i) {
      const MeshVertex& v = mesh.vertices[mesh.indices[t + i]];
      tri[i] = {v.position[0], v.position[1], v.position[2], v.normal[0], v.normal[1], v.normal[2]};
    }
    std::rotate(tri.begin(), std::min_element(tri.begin(), tri.end()), tri.end());
    all.push_back(tri);
  }
  std::sort(all.begin(), all.end());
  return all;
}

TEST(Weld, SharedCornersBecomeOneVertexAndEveryTriangleStays) {
  TriangleMesh sphere = icosphere(2, 1.5f);
  std::vector<MeshVertex> soup;
  for (std::uint32_t i : sphere.indices) soup.push_back(sphere.vertices[i]);
  soup.push_back(soup[0]);  // a corner short of a triangle is dropped
  TriangleMesh welded = weldCorners(soup);
  EXPECT_EQ(welded.vertices.size(), sphere.vertices.size());
  EXPECT_EQ(triangles(welded), triangles(sphere));
  EXPECT_EQ(weldCorners({}).triangleCount(), 0u);
}

TEST(Weld, ACornerOfAnotherNormalStaysApart) {
  std::vector<MeshVertex> soup = {{{0, 0, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 0, 1}},
                                  {{0, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 0, 1}}};
  EXPECT_EQ(weldCorners(soup).vertices.size(), 4u);
}

}  // namespace
}  // namespace molworld
