#include "surface/parsed_triangles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "support/test_support.h"
#include "surface/triangle_reader.h"

namespace molworld {
namespace {

// Everything a walk can learn from a reading, in order: each index read
// and whether its corners followed (with their bits).
std::string reading(TriangleRecords& records) {
  std::string seen;
  std::int32_t index;
  TriangleCorners corners;
  while (records.readIndex(index)) {
    seen += std::to_string(index);
    if (!records.readCorners(corners)) return seen + " cut";
    for (float v : corners) {
      std::uint32_t bits;
      std::memcpy(&bits, &v, 4);
      seen += ' ' + std::to_string(bits);
    }
    seen += '\n';
  }
  return seen + "end";
}

class ParsedTrianglesTest : public ::testing::Test {
 protected:
  // The parsed reading in any number of parts equals the streamed one.
  void expectSameReading(const std::string& text) {
    testing::writeFile(dir / "t.tri", text);
    auto streamed = TriangleReader::open(dir / "t.tri");
    ASSERT_TRUE(streamed);
    std::string expected = reading(*streamed);
    for (unsigned parts : {1u, 2u, 3u, 7u}) {
      SCOPED_TRACE(parts);
      auto parsed = ParsedTriangles::parse(dir / "t.tri", parts);
      ASSERT_TRUE(parsed);
      std::string got = reading(*parsed);
      ASSERT_EQ(got.size(), expected.size());
      EXPECT_TRUE(got == expected);
    }
  }
  testing::TempDir dir;
};

const std::string kRecord = "1 1 2 3 0 0 1 4 5 6 0 1 0 7 8 9 1 0 0\n";

TEST_F(ParsedTrianglesTest, WhereTheReadingEnds) {
  const std::vector<std::string> cases = {
      "", " \n\t\n", kRecord, kRecord.substr(0, kRecord.size() - 1), kRecord + kRecord,
      kRecord + "1x " + kRecord.substr(2),                             // an index that is no number
      kRecord + "1 1 2 3 0 0 1 4 5",                                   // a record cut short
      kRecord + "1 1 2 3 0 0 1 4 5 6 0 1 0 7 8 9 1 0 zero\n" + kRecord,  // a real that is no number
      kRecord + "-5 " + kRecord.substr(2) + "+7\t\r\n" + kRecord.substr(2),
      kRecord + std::string(kTriangleBlockSize, '7') + " " + kRecord,  // a token longer than a block
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 60));
    expectSameReading(text);
  }
}

// Many parts of about a megabyte each, part bounds in every kind of white
// space and inside tokens, numbers in every form the reader takes.
TEST_F(ParsedTrianglesTest, ALargeFileReadsTheSameInAnyNumberOfParts) {
  std::mt19937 random(11);
  const char* separators[] = {" ", "  ", "\t", "\n", "\r\n", " \n\t", "\v", "\f"};
  const char* odd[] = {"0x1.8p1", "-0X.8", "+2.5", "1e-3", "5.", ".25", "-0", "1E2", "inf", "nan", "1e50", "-1e-50"};
  std::uniform_real_distribution<float> value(-500, 500);
  std::string text;
  while (text.size() < (5u << 20)) {
    text += std::to_string(random() % 5000) + separators[random() % 8];
    for (int k = 0; k < 18; ++k) {
      char token[32];
      std::snprintf(token, sizeof token, random() % 2 ? "%.9g" : "%.4f", value(random));
      text += random() % 40 == 0 ? odd[random() % 12] : token;
      text += separators[random() % 8];
    }
  }
  expectSameReading(text);
  // A token that is no number in a later part ends the reading there, and
  // what the parts after it parsed is dropped.
  std::string broken = text;
  std::size_t at = broken.find(' ', broken.size() * 3 / 5);
  broken.insert(at + 1, "x1 ");
  expectSameReading(broken);
  // A reading again from a record goes on from there.
  testing::writeFile(dir / "t.tri", text);
  auto parsed = ParsedTriangles::parse(dir / "t.tri", 3);
  std::int32_t index;
  for (int r = 0; r < 5; ++r) ASSERT_TRUE(parsed->readIndex(index));
  auto again = parsed->readAgainFrom(parsed->recordOffset());
  auto streamed = TriangleReader::open(dir / "t.tri");
  TriangleCorners skip;
  for (int r = 0; r < 4; ++r) ASSERT_TRUE(streamed->readIndex(index) && streamed->readCorners(skip));
  EXPECT_EQ(reading(*again), reading(*streamed));
}

TEST_F(ParsedTrianglesTest, APipeIsNotParsed) {
  EXPECT_EQ(ParsedTriangles::parse("/dev/null", 2), nullptr);
  EXPECT_EQ(ParsedTriangles::parse(dir / "missing.tri", 2), nullptr);
}

}  // namespace
}  // namespace molworld
