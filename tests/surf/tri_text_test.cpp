// The triangle file's text: fixed-point numbers (every position and normal
// goes through them) and records in atom order, laid out in chunks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "tri_text.h"

namespace {

std::string fixed4(std::int64_t v) {
  char buf[32];
  return std::string(buf, surf::appendFixed4(buf, v));
}

TEST(Fixed4, PrintsFourDecimalsOfTenThousandths) {
  struct Case {
    std::int64_t v;
    const char* text;
  } cases[] = {
      {0, "0.0000"},           {1, "0.0001"},
      {-1, "-0.0001"},         {-9999, "-0.9999"},
      {10000, "1.0000"},       {123456, "12.3456"},
      {-1234567, "-123.4567"}, {99999999, "9999.9999"},
      {100000000, "10000.0000"},
      {9000000000000000000, "900000000000000.0000"},
      {std::numeric_limits<std::int64_t>::max(), "922337203685477.5807"},
      {std::numeric_limits<std::int64_t>::min(), "-922337203685477.5808"},
  };
  for (const Case& c : cases) EXPECT_EQ(fixed4(c.v), c.text) << c.v;
}

TEST(Fixed4, MatchesPrintfOverAWideSweep) {
  // Whole-number sweeps across every digit count, each checked against printf.
  for (std::int64_t scale = 1; scale < 1000000000000000; scale *= 7)
    for (std::int64_t v : {scale, scale + 1, -scale, 10 * scale - 1}) {
      char want[48];
      std::int64_t a = v < 0 ? -v : v;
      std::snprintf(want, sizeof want, "%s%lld.%04lld", v < 0 ? "-" : "", static_cast<long long>(a / 10000),
                    static_cast<long long>(a % 10000));
      EXPECT_EQ(fixed4(v), want) << v;
    }
}

TEST(RoundHalfAway, AgreesWithLlround) {
  const double cases[] = {0.0, -0.0, 0.5, -0.5, 1.5, 2.5, -2.5, 0.49999999999999994, -0.49999999999999994,
                          4503599627370495.5, -4503599627370495.5, 4503599627370497.0, 9007199254740993.0,
                          123456789.49999999, -98765.5000001, 9.0e18, -9.0e18, 1e-300, 12345.6789 * 1e4};
  for (double x : cases) EXPECT_EQ(surf::roundHalfAway(x), std::llround(x)) << x;
}

TEST(TriangleText, RecordsFollowAtomOrderWithEachCornerOnceFormatted) {
  // Two blocks, shared-looking corners, atoms out of order: records come out by
  // atom, block order within one atom, positions offset by the integer shift.
  surf::Mesh mesh;
  mesh.shift[0] = 10, mesh.shift[1] = -2;
  mesh.blocks.resize(2);
  mesh.blocks[0].vertices = {{{0.5, 0.25, -1.0}, {1, 0, 0}}, {{1.23456, 0, 0}, {0, 1, 0}}, {{0, 0, 0.00005}, {0, 0, -1}}};
  mesh.blocks[0].triangles = {{1, {0, 1, 2}}, {0, {2, 1, 0}}};
  mesh.blocks[1].vertices = {{{-0.5, 0.5, 0.5}, {0.6f, 0.8f, 0}}, {{2, 2, 2}, {0, 0, 1}}, {{3, 3, 3}, {1, 0, 0}}};
  mesh.blocks[1].triangles = {{0, {0, 1, 2}}};
  std::vector<surf::Sphere> spheres(2);
  spheres[0].index = 7, spheres[1].index = 42;
  const char* v0 = " 10.5000 -1.7500 -1.0000 1.0000 0.0000 0.0000";
  const char* v1 = " 11.2346 -2.0000 0.0000 0.0000 1.0000 0.0000";
  const char* v2 = " 10.0000 -2.0000 0.0001 0.0000 0.0000 -1.0000";
  std::string want = std::string("7") + v2 + v1 + v0 + "\n" +
                     "7 9.5000 -1.5000 0.5000 0.6000 0.8000 0.0000 12.0000 0.0000 2.0000 0.0000 0.0000 1.0000"
                     " 13.0000 1.0000 3.0000 1.0000 0.0000 0.0000\n" +
                     "42" + v0 + v1 + v2 + "\n";
  for (int threads : {1, 3}) EXPECT_EQ(surf::formatTriangles(mesh, spheres, threads), want) << threads;
}

// A mesh of many blocks and more triangles than one chunk holds, atoms in a
// scrambled order. Each vertex's x coordinate says where its triangle came
// from (block * 1000 + triangle), so the order of the records can be read back.
surf::Mesh scrambledMesh(std::size_t blocks, std::size_t perBlock, std::size_t atoms) {
  surf::Mesh mesh;
  mesh.blocks.resize(blocks);
  for (std::size_t b = 0; b < blocks; ++b)
    for (std::size_t t = 0; t < perBlock; ++t) {
      auto& block = mesh.blocks[b];
      auto id = static_cast<std::uint32_t>(block.vertices.size());
      double where = static_cast<double>(b * 1000 + t);
      for (int c = 0; c < 3; ++c) block.vertices.push_back({{where, 0.25 * c, -1.5}, {0, 0, 1}});
      block.triangles.push_back({static_cast<std::uint32_t>((b * 7919 + t * 104729) % atoms), {id, id + 1, id + 2}});
    }
  return mesh;
}

TEST(TriangleText, ChunksAreLaidOutExactlyAndInTheSameOrderForAnyThreadCount) {
  const std::size_t atoms = 97, blocks = 23, perBlock = 900;  // 20700 triangles: three chunks
  surf::Mesh mesh = scrambledMesh(blocks, perBlock, atoms);
  std::vector<surf::Sphere> spheres(atoms);
  for (std::size_t a = 0; a < atoms; ++a) spheres[a].index = static_cast<std::int32_t>(a * 3);
  std::string one = surf::formatTriangles(mesh, spheres, 1);
  for (int threads : {2, 5, 16}) EXPECT_EQ(surf::formatTriangles(mesh, spheres, threads), one) << threads;
  surf::TriangleText text(mesh, spheres, 4);
  ASSERT_GT(text.chunks(), 2u);
  EXPECT_EQ(text.size(), one.size());
  for (std::size_t c = 0; c < text.chunks(); ++c) {
    std::string chunk(text.chunkSize(c) + 1, '#');
    char* end = text.formatChunk(c, chunk.data());
    EXPECT_EQ(static_cast<std::size_t>(end - chunk.data()), text.chunkSize(c)) << c;
    EXPECT_EQ(chunk.substr(0, text.chunkSize(c)), one.substr(text.offset(c), text.chunkSize(c))) << c;
  }
  // Records by atom index, and within one atom by block, then triangle.
  std::istringstream in(one);
  long lastAtom = -1;
  double lastWhere = -1;
  std::size_t records = 0;
  for (std::string line; std::getline(in, line); ++records) {
    std::istringstream f(line);
    long atom;
    double where;
    f >> atom >> where;
    EXPECT_TRUE(atom > lastAtom || (atom == lastAtom && where > lastWhere)) << line;
    lastAtom = atom, lastWhere = where;
  }
  EXPECT_EQ(records, blocks * perBlock);
}

}  // namespace
