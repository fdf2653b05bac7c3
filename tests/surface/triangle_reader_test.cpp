#include "surface/triangle_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "support/test_support.h"

namespace molworld {
namespace {

// Unlike scanf's %d, which would take 12 from "12abc" and leave the letters, the function must use
// up the token. 2147483647 is the largest value that fits, and one more is refused, not wrapped.
TEST(TriangleReader, AtomIndexTokensReadLikeScanfD) {
  struct Case {
    const char* token;
    bool ok;
    std::int32_t value;
  };
  for (Case c : std::vector<Case>{{"0", true, 0},
                                  {"+12", true, 12},
                                  {"-3", true, -3},
                                  {"007", true, 7},
                                  {"2147483647", true, 2147483647},
                                  {"2147483648", false, 0},  // not a 32-bit integer
                                  {"12abc", false, 0},       // a token is a number as a whole
                                  {"1.5", false, 0},
                                  {"+-1", false, 0},
                                  {"+", false, 0},
                                  {"x", false, 0}}) {
    SCOPED_TRACE(c.token);
    std::int32_t value = 0;
    EXPECT_EQ(parseTriangleIndex(c.token, value), c.ok);
    // Nothing is asked of the output value when the token is refused.
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    }
  }
}

TEST(TriangleReader, RealTokensReadLikeScanfGIntoFloat) {
  // Every token scanf's %g takes, with the float it gives; and tokens it refuses.
  for (const char* token : {"0.1",     "123.456", "-2.5",  "+2.5",         "1e3",
                            "1E-3",    ".5",      "5.",    "-0",           "0x1.8p1",
                            "-0X.8",   "0x10",    "inf",   "-INFINITY",    "nan",
                            "1e50",    "-1e-50",  "1e-40", "3.4028235e38", "0.30000001192092896",
                            "16777217"}) {
    SCOPED_TRACE(token);
    float expected = 0, value = 0;
    char tail;
    // Checks the table itself: 1 means that a number was read and no character was left for %c.
    // Letters after the number would give 2, and no number at all 0.
    ASSERT_EQ(std::sscanf(token, "%g%c", &expected, &tail), 1);
    ASSERT_TRUE(parseTriangleReal(token, value));
    // A NaN is not equal to itself, so it needs a test of its own.
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(value));
    } else {
      EXPECT_EQ(value, expected);
      // Minus zero equals zero, so the sign is compared separately. This matters for "-0" and for
      // "-1e-50", which becomes minus zero as a float.
      EXPECT_EQ(std::signbit(value), std::signbit(expected));
    }
  }
  // After 0x only hex digits or a point: strtof reads "0xinf" as 0 and letters.
  for (const char* token : {"", "x", "1e", "0x", "1.5.2", "+-1", "--1", "1,5", "12abc", "nan(", "0xinf", "0x-1",
                            "-0xnan", "0x+1", "0x.p1"}) {
    SCOPED_TRACE(token);
    float value;
    EXPECT_FALSE(parseTriangleReal(token, value));
  }
}

// Plain decimals take a short way; it must give strtof's float, bit for
// bit, over every length of digits and every place of the point, and at the
// edges of the way (a whole number of 2^24, ten digits after the point).
TEST(TriangleReader, PlainDecimalsReadAsStrtofReadsThem) {
  std::mt19937 random(3);
  std::vector<std::string> tokens = {"16777216", "16777217", "1677721.6", "0.0000000001", "0.00000000001", "-0.0",
                                     "00000000000000000001.5", "9999999", "99999999", ".0000001", "1.", "0.5208"};
  for (int n = 0; n < 200000; ++n) {
    std::string digits = std::to_string(random() % 100000000);
    std::size_t point = random() % (digits.size() + 2);  // past the end: no point
    std::string token = point > digits.size() ? digits : digits.substr(0, point) + "." + digits.substr(point);
    if (random() % 8 == 0) token = "0." + std::string(random() % 4, '0') + digits;
    tokens.push_back((random() % 2 ? "-" : "") + token);
  }
  for (const std::string& token : tokens) {
    float value = 0;
    ASSERT_TRUE(parseTriangleReal(token, value)) << token;
    float expected = std::strtof(token.c_str(), nullptr);
    std::uint32_t got, want;
    std::memcpy(&got, &value, 4);
    std::memcpy(&want, &expected, 4);
    ASSERT_EQ(got, want) << token;
  }
}

TEST(TriangleReader, RecordsAcrossAnyWhiteSpaceAndTheirOffsets) {
  testing::TempDir dir;
  std::string first = "  3 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18\n";
  std::string second = "\t-7\r\n1 2 3 4 5 6\v7 8 9 10 11 12\f13 14 15 16 17 18";
  testing::writeFile(dir / "t.tri", first + second);
  auto reader = TriangleReader::open(dir / "t.tri");
  ASSERT_TRUE(reader);
  std::int32_t index;
  TriangleCorners values;
  ASSERT_TRUE(reader->readIndex(index));
  EXPECT_EQ(index, 3);
  // The offset is that of the first character of the index, after the two blanks, and not the
  // place where the reading started.
  EXPECT_EQ(reader->recordOffset(), 2u);
  ASSERT_TRUE(reader->readCorners(values));
  EXPECT_EQ(values[17], 18.0f);
  ASSERT_TRUE(reader->readIndex(index));
  EXPECT_EQ(index, -7);
  std::uint64_t offset = reader->recordOffset();
  // The first record is 49 bytes long and a tab comes before -7, so the offset is 50.
  EXPECT_EQ(offset, first.size() + 1);
  ASSERT_TRUE(reader->readCorners(values));  // no final line break
  EXPECT_EQ(values[0], 1.0f);
  EXPECT_EQ(values[17], 18.0f);
  EXPECT_FALSE(reader->readIndex(index));
  // The end of the file and a read error both make readIndex return false; failed() tells them
  // apart.
  EXPECT_FALSE(reader->failed());
  // Back to the second record, as the normals' reading does.
  ASSERT_TRUE(reader->seek(offset));
  ASSERT_TRUE(reader->readIndex(index));
  EXPECT_EQ(index, -7);
  // After a seek, offsets still count from the start of the file, even though the reader had
  // already reached its end.
  EXPECT_EQ(reader->recordOffset(), offset);
}

TEST(TriangleReader, RecordCutShortOrNotANumber) {
  testing::TempDir dir;
  // The first text has 3 of its 18 reals; the second has 17 and then a letter. The index is good
  // in both, so the fault shows in readCorners, before a caller has any corners to write.
  for (const char* text : {"0 1 2 3", "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 x"}) {
    SCOPED_TRACE(text);
    testing::writeFile(dir / "t.tri", text);
    auto reader = TriangleReader::open(dir / "t.tri");
    std::int32_t index;
    TriangleCorners values;
    ASSERT_TRUE(reader->readIndex(index));
    EXPECT_FALSE(reader->readCorners(values));
  }
  EXPECT_FALSE(TriangleReader::open(dir / "missing.tri"));
}

TEST(TriangleReader, TokensSpanningBlocksAndAnEndlessToken) {
  testing::TempDir dir;
  // Enough records that several tokens straddle the 1 MiB block boundary.
  std::string text;
  // The index is the record's number, so a record lost, doubled or split at a block boundary shows
  // as a mismatch at once. Lines of about 67 bytes give some 47,000 records in 3 MiB.
  for (int i = 0; text.size() < (3u << 20); ++i)
    text += std::to_string(i) + " 1.25 -2.5e1 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 123456.789\n";
  testing::writeFile(dir / "t.tri", text);
  auto reader = TriangleReader::open(dir / "t.tri");
  std::int32_t index, count = 0;
  TriangleCorners values;
  while (reader->readIndex(index)) {
    ASSERT_EQ(index, count);
    ASSERT_TRUE(reader->readCorners(values));
    ASSERT_EQ(values[0], 1.25f);
    ASSERT_EQ(values[1], -25.0f);
    ASSERT_EQ(values[17], 123456.789f);
    ++count;
  }
  // The loop also ends if readIndex gives up early, which this count would reveal.
  EXPECT_GT(count, 30000);
  // A token longer than a block is no number.
  testing::writeFile(dir / "long.tri", std::string(3u << 20, '1'));
  auto longReader = TriangleReader::open(dir / "long.tri");
  EXPECT_FALSE(longReader->readIndex(index));
}

}  // namespace
}  // namespace molworld
