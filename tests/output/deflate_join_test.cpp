#include "output/deflate_join.h"

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/gzip_check.h"

namespace molworld {
namespace {

using Bytes = std::vector<unsigned char>;

Bytes compressed(const std::string& text, int level) {
  libdeflate_compressor* deflater = libdeflate_alloc_compressor(level);
  Bytes out(libdeflate_deflate_compress_bound(deflater, text.size()) + DeflateJoiner::kGrowth);
  out.resize(libdeflate_deflate_compress(deflater, text.data(), text.size(), out.data(), out.size()));
  libdeflate_free_compressor(deflater);
  return out;
}

// The text of one complete raw deflate stream covering all of bytes; "?"
// when zlib finds anything else.
std::string inflated(const Bytes& bytes) {
  auto text = testing::oneRawDeflateStream({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  return text ? *text : "?";
}

// Text of the given size: numbers and node words, compressible as worlds
// are, or random bytes, which libdeflate stores as they are.
std::string sampleText(std::size_t size, bool random, std::uint32_t seed) {
  std::mt19937 generator(seed);
  std::string text;
  while (text.size() < size) {
    if (random) {
      text.push_back(static_cast<char>(generator()));
    } else {
      text +=
          "\t\t\t" + std::to_string(generator() % 100000) + " " + std::to_string(generator() % 977) + " ,\n";
    }
  }
  text.resize(size);
  return text;
}

// Pieces made to continue, followed by one left as it is, read as one
// stream give back all their texts. The pieces end their last block at
// every kind of bit position: with room left in the last byte for the
// stored block's header (4 bytes added) and without (5 bytes); their last
// blocks are stored, fixed and dynamic ones.
TEST(DeflateJoiner, ContinuedPiecesFormOneStream) {
  struct Row {
    const char* name;
    std::size_t size;
    bool random;
    int level;
  };
  const std::vector<Row> rows = {
      {"empty", 0, false, 6},
      {"one byte", 1, false, 1},
      {"short", 100, false, 12},
      {"several blocks", 400000, false, 5},
      {"random, stored", 70000, true, 6},
      {"no compression", 5000, false, 0},
      {"near-optimal", 200000, false, 10},
  };
  DeflateJoiner joiner;
  ASSERT_TRUE(joiner.ready());
  std::set<std::size_t> growths;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Bytes joined;
    std::string expected;
    for (std::uint32_t piece = 0; piece < 12; ++piece) {
      std::string text = sampleText(row.size + piece * 37, row.random, piece);
      Bytes bytes = compressed(text, row.level);
      ASSERT_FALSE(bytes.empty());
      std::size_t size = bytes.size();
      if (piece < 11) {
        bytes.resize(size + DeflateJoiner::kGrowth);
        std::size_t grown = joiner.continueStream(bytes.data(), size);
        ASSERT_GT(grown, size);
        ASSERT_LE(grown, size + DeflateJoiner::kGrowth);
        growths.insert(grown - size);
        bytes.resize(grown);
        // Alone, a continued piece is a stream that does not end.
        EXPECT_EQ(inflated(bytes).substr(0, 1), "?");
      }
      joined.insert(joined.end(), bytes.begin(), bytes.end());
      expected += text;
    }
    EXPECT_TRUE(inflated(joined) == expected) << inflated(joined).substr(0, 60);
  }
  EXPECT_EQ(growths, (std::set<std::size_t>{4, 5}));
}

TEST(DeflateJoiner, RefusesWhatIsNoCompleteStream) {
  DeflateJoiner joiner;
  Bytes whole = compressed(sampleText(50000, false, 7), 6);
  struct Row {
    const char* name;
    Bytes bytes;
  };
  Bytes cut(whole.begin(), whole.end() - 3);
  Bytes trailing = whole;
  trailing.push_back(0);
  const std::vector<Row> rows = {
      {"empty", {}},
      {"cut short", cut},
      {"a byte after its end", trailing},
      {"no deflate data", {0xff, 0xff, 0xff, 0xff, 0xff, 0xff}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Bytes bytes = row.bytes;
    std::size_t size = bytes.size();
    bytes.resize(size + DeflateJoiner::kGrowth);
    EXPECT_EQ(joiner.continueStream(bytes.data(), size), 0u);
  }
  // A refusal leaves the joiner usable.
  Bytes again = whole;
  std::size_t size = again.size();
  again.resize(size + DeflateJoiner::kGrowth);
  EXPECT_GT(joiner.continueStream(again.data(), size), size);
}

}  // namespace
}  // namespace molworld
