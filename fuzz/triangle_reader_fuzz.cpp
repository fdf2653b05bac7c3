// The triangle-file reader against a plain reference: the file split at
// scanf's white space, each token parsed whole by strtol or strtof. The
// first byte picks the block size (mostly tiny, so that tokens straddle
// block edges); the rest is the file.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "surface/triangle_reader.h"

namespace molworld::fuzz {
namespace {

struct Token {
  std::string text;
  // Byte position of the token's first character, compared with the reader's recordOffset.
  std::uint64_t offset;
};

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Runs of white space yield no empty tokens: "ab  7" gives "ab" at 0 and "7" at 4.
std::vector<Token> tokens(std::string_view file) {
  std::vector<Token> out;
  for (std::size_t i = 0; i < file.size();) {
    if (isBlank(file[i])) {
      ++i;
      continue;
    }
    std::size_t start = i;
    while (i < file.size() && !isBlank(file[i])) ++i;
    out.push_back({std::string(file.substr(start, i - start)), start});
  }
  return out;
}

// Accepts a token only when strtoll consumes all of it. A NUL byte inside ends the parse early, so
// end falls short of the size and the token is refused. Parsing in 64 bits lets 2147483648 be seen
// as too large for 32 bits instead of wrapping.
bool referenceIndex(const std::string& token, std::int32_t& value) {
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would refuse
  // a good token.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(token.c_str(), &end, 10);
  if (token.empty() || end != token.c_str() + token.size() || errno == ERANGE) return false;
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

// Unlike the index, a real has no range check: an overflowing number is accepted as the infinity
// strtof returns.
bool referenceReal(const std::string& token, float& value) {
  char* end = nullptr;
  value = std::strtof(token.c_str(), &end);
  return !token.empty() && end == token.c_str() + token.size();
}

// NaNs count as equal whatever their bits; all else must match bit for bit, so 0 and -0 differ.
bool sameReal(float a, float b) {
  return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

void checkParsers(const std::vector<Token>& all) {
  for (const Token& t : all) {
    std::int32_t index = 0, expectedIndex = 0;
    bool got = parseTriangleIndex(t.text, index);
    bool expected = referenceIndex(t.text, expectedIndex);
    require(got == expected, "an atom index accepted or refused unlike strtol");
    // Values are compared only for accepted tokens.
    require(!got || index == expectedIndex, "an atom index read unlike strtol");
    float real = 0, expectedReal = 0;
    got = parseTriangleReal(t.text, real);
    expected = referenceReal(t.text, expectedReal);
    require(got == expected, "a real accepted or refused unlike strtof");
    require(!got || sameReal(real, expectedReal), "a real read unlike strtof");
  }
}

// Reads records as the mesh writer does and checks each step against the
// tokens; a token as long as a block ends the reading.
void checkReader(const std::vector<Token>& all, const std::filesystem::path& path, std::size_t block) {
  auto reader = TriangleReader::open(path, block);
  require(reader != nullptr, "the triangle file does not open");
  std::size_t next = 0;
  // A token must be shorter than the block: with a block of 1 no token is usable, and the first
  // readIndex has to fail.
  auto usable = [&](std::size_t i) { return i < all.size() && all[i].text.size() < block; };
  for (;;) {
    std::int32_t index = 0, expected = 0;
    bool ok = reader->readIndex(index);
    bool want = usable(next) && referenceIndex(all[next].text, expected);
    require(ok == want, "readIndex differs from the reference");
    if (!ok) break;
    require(index == expected && reader->recordOffset() == all[next].offset, "a wrong index or offset");
    ++next;
    TriangleCorners values;
    ok = reader->readCorners(values);
    want = true;
    // A value that differs also clears want, so a successful read with a wrong real fails the
    // check below.
    for (int k = 0; k < kRecordReals && want; ++k) {
      float r = 0;
      want = usable(next + k) && referenceReal(all[next + k].text, r) && sameReal(values[k], r);
    }
    require(ok == want, "readCorners differs from the reference");
    if (!ok) break;
    // A record is one index, already counted, followed by kRecordReals reals.
    next += kRecordReals;
  }
  // Running out of tokens or meeting a malformed one ends the loop but must not be reported as a
  // read error.
  require(!reader->failed(), "a read error on a plain file");
  if (!usable(0)) return;
  std::int32_t again = 0, expected = 0;
  // The loop stopped at the end or at a refused token; seeking to 0 must make the reader usable
  // again.
  require(reader->seek(0), "seek failed");
  require(reader->readIndex(again) == referenceIndex(all[0].text, expected), "a second reading differs");
}

}  // namespace
}  // namespace molworld::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace molworld;
  // The first byte is read below, and size - 1 would wrap for an empty input.
  if (size == 0) return 0;
  // Bytes below 16 take the default size; others give 1 to 40, so never 0: 79 gives 1 + 39 = 40,
  // and 80 gives 1.
  std::size_t block = data[0] < 16 ? kTriangleBlockSize : 1 + data[0] % 40;
  std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<fuzz::Token> all = fuzz::tokens(file);
  fuzz::checkParsers(all);
  std::filesystem::path path = fuzz::scratchDir() / "reader.tri";
  fuzz::writeBytes(path, data + 1, size - 1);
  fuzz::checkReader(all, path, block);
  return 0;
}
