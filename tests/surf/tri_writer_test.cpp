// Writing the triangle text into a file: the same bytes as the text itself
// for any thread count, and a refused write reported, never taken for success.
#include "tri_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Triangles enough for several chunks, each record different.
surf::Mesh manyTriangles(std::size_t n) {
  surf::Mesh mesh;
  mesh.shift[2] = -3;
  mesh.blocks.resize(3);
  for (std::size_t t = 0; t < n; ++t) {
    surf::BlockMesh& b = mesh.blocks[t % 3];
    auto id = static_cast<std::uint32_t>(b.vertices.size());
    double x = 0.001 * static_cast<double>(t);
    for (int c = 0; c < 3; ++c) b.vertices.push_back({{x, 0.5 * c, -x}, {0.6f, 0.8f, 0}});
    b.triangles.push_back({static_cast<std::uint32_t>(t % 5), {id, id + 1, id + 2}});
  }
  return mesh;
}

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(TriangleFile, HoldsExactlyTheTextForAnyThreadCount) {
  fs::path file = fs::temp_directory_path() / ("surf_tri_writer_" + std::to_string(::getpid()));
  std::vector<surf::Sphere> spheres(5);
  for (std::size_t a = 0; a < spheres.size(); ++a) spheres[a].index = static_cast<std::int32_t>(10 + a);
  for (std::size_t n : {0, 7, 30000}) {
    surf::Mesh mesh = manyTriangles(n);
    std::string want = surf::formatTriangles(mesh, spheres, 1);
    for (int threads : {1, 4}) {
      SCOPED_TRACE(testing::Message() << n << " triangles, " << threads << " threads");
      int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
      ASSERT_GE(fd, 0);
      EXPECT_EQ(surf::writeTriangleText(fd, surf::TriangleText(mesh, spheres, threads), threads), 0);
      ::close(fd);
      EXPECT_EQ(readAll(file), want);
    }
  }
  fs::remove(file);
}

TEST(TriangleFile, ARefusedWriteIsReportedWithItsError) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  std::vector<surf::Sphere> spheres(5);
  surf::Mesh mesh = manyTriangles(20);
  // A pipe takes no writes at an offset.
  EXPECT_EQ(surf::writeTriangleText(pipeEnds[1], surf::TriangleText(mesh, spheres, 2), 2), ESPIPE);
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
}

}  // namespace
