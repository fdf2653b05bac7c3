/*
 * Checks that LineSource cuts text into the pieces that zlib's gzgets gives, from memory as well
 * as from plain and gzip files, and that it also ends a line at a lone carriage return, which
 * gzgets does not. One helper drains the source under test and another produces the reference from
 * the same file; large random texts compare the two across block boundaries. The remaining tests
 * cover peeking and raw reading, the size bound, which paths open, and how damaged gzip data is
 * reported once it has been read.
 */
#include "molecule/line_source.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>

#include "support/test_support.h"

namespace molworld {
namespace {

namespace fs = std::filesystem;

// Copies each piece before asking for the next, so the result does not depend on how long a view
// stays valid. The loop ends when next returns false, not at an empty piece, since a piece that
// starts with a NUL is empty too.
std::vector<std::string> pieces(LineSource& source) {
  std::vector<std::string> all;
  for (std::string_view line; source.next(line);) all.emplace_back(line);
  return all;
}

// The pieces zlib's gzgets gives with a buffer of 150 bytes, each a C string.
std::vector<std::string> gzgetsPieces(const fs::path& path) {
  std::vector<std::string> all;
  // gzopen reads a file that is not gzip as it stands, so this one reference serves plain and
  // packed files.
  gzFile file = gzopen(path.c_str(), "r");
  // gzgets keeps one byte for the closing NUL, so a piece holds at most 149 characters.
  char buffer[kLineBufferSize];
  while (gzgets(file, buffer, sizeof buffer) != nullptr) all.emplace_back(buffer, std::strlen(buffer));
  gzclose(file);
  return all;
}

TEST(LineSource, PiecesAreThoseOfGzgets) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> expected;
  };
  // These are 148 characters: a line end makes them 149 and still fits, while a further 'b' fills
  // the piece and leaves the line end to a piece of its own.
  std::string line149(148, 'a');
  // Texts with a NUL inside are given with their length, such as 11 for "AT\0OM\nnext\n", because
  // a string made from a bare literal would end at the NUL.
  std::vector<Case> cases = {
      {"lines keep their line end", "ab\n\ncd\n", {"ab\n", "\n", "cd\n"}},
      {"a last line without line end", "ab\ncd", {"ab\n", "cd"}},
      {"149 characters and the line end", line149 + "b\n", {line149 + "b", "\n"}},
      {"148 characters and the line end fit", line149 + "\n", {line149 + "\n"}},
      {"a long line in pieces of 149",
       std::string(300, 'x') + "\n",
       {std::string(149, 'x'), std::string(149, 'x'), "xx\n"}},
      {"a carriage return before the line feed stays with it", "ab\r\n", {"ab\r\n"}},
      {"text ends at a NUL byte, the rest of the piece is passed over",
       std::string("AT\0OM\nnext\n", 11),
       {"AT", "next\n"}},
      {"a piece that starts with a NUL is empty", std::string("\0ab\ncd", 6), {"", "cd"}},
      {"an empty text has no piece", "", {}},
  };
  testing::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StringLineSource fromMemory(c.text);
    EXPECT_EQ(pieces(fromMemory), c.expected);
    testing::writeFile(dir / "text", c.text);
    // The expected pieces are held against zlib as well, so a wrong entry in the list cannot pass
    // for the behaviour of gzgets.
    EXPECT_EQ(gzgetsPieces(dir / "text"), c.expected);
  }
}

// A carriage return alone ends a line, as classic Mac OS text ends them; a
// line so ended is cut into pieces as any other.
TEST(LineSource, ACarriageReturnAloneEndsALine) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> expected;
  };
  std::string a148(148, 'a');
  // A carriage return and a line feed are one line end as long as both fit: "\r\r\n\r" is three
  // lines. After 148 characters the return takes the last place, and the line feed becomes the
  // next piece.
  std::vector<Case> cases = {
      {"lines ended by carriage returns", "ab\rcd\r", {"ab\r", "cd\r"}},
      {"all three line ends in one text", "ab\r\ncd\rx\ny", {"ab\r\n", "cd\r", "x\n", "y"}},
      {"empty lines", "\r\r\n\r", {"\r", "\r\n", "\r"}},
      {"148 characters and the carriage return fit", a148 + "\rx", {a148 + "\r", "x"}},
      {"149 characters and the carriage return", a148 + "b\rx", {a148 + "b", "\r", "x"}},
      {"a carriage return and line feed split at 149", a148 + "\r\nx", {a148 + "\r", "\n", "x"}},
      {"text ends at a NUL byte", std::string("ab\0c\rde", 7), {"ab", "de"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // There is no comparison with gzgets here, as it ends lines at line feeds alone.
    StringLineSource source(c.text);
    EXPECT_EQ(pieces(source), c.expected);
  }
}

TEST(LineSource, FilesReadInLargeBlocksGiveTheSamePiecesAsGzgets) {
  // Lines of every length up to 400, with NUL bytes, carriage returns before
  // line feeds and line ends anywhere: 1.5 MB, so that pieces straddle every
  // block boundary.
  std::mt19937 random(17);
  std::string text;
  while (text.size() < 1500000) {
    // Lengths run from 0 to 400, so a line gives one to three pieces: 400 characters with "\r\n"
    // are 402, cut into 149, 149 and 104.
    std::size_t length = random() % 401;
    for (std::size_t i = 0; i < length; ++i) {
      unsigned pick = random() % 100;
      text += pick == 0 ? '\0' : char('A' + pick % 26);
    }
    // A carriage return is written here only with a line feed after it. A lone one would end a
    // line in LineSource but not in gzgets, and the reference would no longer fit.
    text += random() % 4 == 0 ? "\r\n" : "\n";
  }
  text += "no line end at the end";
  testing::TempDir dir;
  testing::writeFile(dir / "plain", text);
  testing::writeGzipFile(dir / "packed.gz", text);
  for (const char* name : {"plain", "packed.gz"}) {
    SCOPED_TRACE(name);
    auto source = GzipLineSource::open(dir / name);
    ASSERT_NE(source, nullptr);
    std::vector<std::string> expected = gzgetsPieces(dir / name);
    // Without this, a reference that read next to nothing could make the comparison below pass
    // without testing much.
    ASSERT_GT(expected.size(), 10000u);
    EXPECT_TRUE(pieces(*source) == expected);
    EXPECT_FALSE(source->failed());
  }
  StringLineSource fromMemory(text);
  EXPECT_TRUE(pieces(fromMemory) == gzgetsPieces(dir / "plain"));
}

// Text whose every line ends in a carriage return alone comes in the pieces
// that gzgets gives where those are line feeds, across every block boundary.
TEST(LineSource, CarriageReturnLinesAcrossBlocks) {
  std::mt19937 random(23);
  std::string text;
  while (text.size() < 1500000) {
    std::size_t length = random() % 401;
    for (std::size_t i = 0; i < length; ++i) text += random() % 100 == 0 ? '\0' : char('A' + random() % 26);
    text += '\r';
  }
  std::string withLineFeeds = text;
  // The text holds carriage returns only as line ends, so this changes nothing but the line ends
  // and keeps every length and NUL in place.
  std::replace(withLineFeeds.begin(), withLineFeeds.end(), '\r', '\n');
  testing::TempDir dir;
  testing::writeFile(dir / "mac", text);
  testing::writeFile(dir / "unix", withLineFeeds);
  std::vector<std::string> expected = gzgetsPieces(dir / "unix");
  // Turns the reference back to carriage returns. Not every piece ends in one: long lines are cut,
  // and a NUL drops the rest of its piece. It may even be empty, where back() would be undefined.
  for (std::string& piece : expected)
    if (!piece.empty() && piece.back() == '\n') piece.back() = '\r';
  auto source = GzipLineSource::open(dir / "mac");
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(pieces(*source) == expected);
}

TEST(LineSource, PeekLooksAheadAndReadTakesTheRest) {
  StringLineSource source("first\nsecond\nthird");
  EXPECT_EQ(source.peek(3), "fir");
  // Asking for more than there is gives what there is. Neither peek consumes anything, since next
  // still starts at "first".
  EXPECT_EQ(source.peek(100), "first\nsecond\nthird");
  std::string_view line;
  ASSERT_TRUE(source.next(line));
  EXPECT_EQ(line, "first\n");
  char rest[64];
  // Lines and raw reading share one position: read goes on right after the last piece, including
  // text that peek has already looked at.
  std::size_t got = source.read(rest, sizeof rest);
  EXPECT_EQ(std::string(rest, got), "second\nthird");
  EXPECT_EQ(source.read(rest, sizeof rest), 0u);
  EXPECT_FALSE(source.next(line));
}

TEST(LineSource, SizeBoundHoldsTheWholeText) {
  // A gzip stream of one repeated byte packs about a thousand to one.
  const std::string text(5000000, 'x');
  testing::TempDir dir;
  testing::writeFile(dir / "plain", text);
  testing::writeGzipFile(dir / "packed.gz", text);
  auto plain = GzipLineSource::open(dir / "plain");
  auto packed = GzipLineSource::open(dir / "packed.gz");
  ASSERT_TRUE(plain && packed);
  EXPECT_EQ(plain->sizeBound(), text.size());
  // For gzip the size is a bound, not the exact length. It must cover all 5,000,000 characters
  // although the file itself is tiny, yet stay below 50,000,000 so that room reserved by it is not
  // wildly too large.
  EXPECT_GE(packed->sizeBound(), text.size());
  EXPECT_LT(packed->sizeBound(), 10 * text.size());
  EXPECT_EQ(StringLineSource(text).sizeBound(), text.size());
}

TEST(LineSource, OnlyRegularFilesOpen) {
  testing::TempDir dir;
  testing::writeFile(dir / "file.pdb", "ATOM\n");
  fs::create_symlink(dir / "file.pdb", dir / "link.pdb");
  fs::create_directory(dir / "folder");
  // No writer: opening must neither wait for one nor read the pipe.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  // What a path leads to decides, after links are followed. The devices are refused for their
  // kind, not their content: /dev/null would otherwise pass as an empty file.
  struct Case {
    const char* name;
    fs::path path;
    bool opens;
  };
  std::vector<Case> cases = {
      {"a regular file", dir / "file.pdb", true},
      {"a link to one", dir / "link.pdb", true},
      {"a missing file", dir / "none.pdb", false},
      {"a directory", dir / "folder", false},
      {"a pipe", dir / "pipe", false},
      {"a character device that never ends", "/dev/zero", false},
      {"a character device that is empty", "/dev/null", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GzipLineSource::open(c.path) != nullptr, c.opens);
  }
}

TEST(LineSource, BrokenGzipFailsTheReading) {
  testing::TempDir dir;
  std::string text;
  // The scattered numbers keep the text from packing to almost nothing, so that half the file is a
  // cut amid compressed data. The largest product, 19999 * 7919, is about 158 million and fits an
  // int.
  for (int i = 0; i < 20000; ++i) text += "REMARK " + std::to_string(i * 7919 % 10007) + "\n";
  testing::writeGzipFile(dir / "whole.gz", text);
  std::string whole = testing::readFile(dir / "whole.gz");
  std::string badCheck = whole;
  // The trailer is four bytes of CRC-32 and four of length, so size - 6 is the third byte of the
  // checksum; XOR with a value other than zero is certain to change it.
  badCheck[badCheck.size() - 6] ^= 0x55;  // the CRC-32 of the trailer
  testing::writeFile(dir / "cut.gz", whole.substr(0, whole.size() / 2));
  testing::writeFile(dir / "bad-check.gz", badCheck);
  for (const char* name : {"whole.gz", "cut.gz", "bad-check.gz"}) {
    SCOPED_TRACE(name);
    auto source = GzipLineSource::open(dir / name);
    ASSERT_NE(source, nullptr);
    // Damaged files open like whole ones, and the damage shows only through reading, so the pieces
    // must be drained before failed() is asked.
    std::size_t count = pieces(*source).size();
    EXPECT_EQ(source->failed(), std::string(name) != "whole.gz");
    if (!source->failed()) {
      EXPECT_EQ(count, 20000u);
    }
  }
}

}  // namespace
}  // namespace molworld
