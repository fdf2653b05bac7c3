#include "surface/triangle_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace molworld {
namespace {

// The white space of scanf in the C locale.
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Powers of ten that a float holds exactly (5^10 < 2^24).
constexpr float kExactTens[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
constexpr std::uint32_t kExactMantissa = 1u << 24;

// The plain decimals that surf writes ("218.1315", "-0.5208"), without a
// sign: digits with at most one point, ten digits after it at most, whose
// digits make a whole number m that a float holds exactly. Then m / 10^k,
// both exact, rounds once, as strtof's correct rounding does. False for
// anything else: from_chars decides those.
bool parsePlainDecimal(const char* p, const char* end, float& value) {
  std::uint32_t digits = 0;
  int afterPoint = -1, count = 0;
  for (; p != end; ++p) {
    if (*p == '.' && afterPoint < 0) {
      afterPoint = 0;
      continue;
    }
    unsigned digit = static_cast<unsigned char>(*p) - '0';
    if (digit > 9 || digits >= kExactMantissa / 10 + 1) return false;
    digits = digits * 10 + digit;
    ++count;
    if (afterPoint >= 0) ++afterPoint;
  }
  if (count == 0 || digits > kExactMantissa || afterPoint >= int(std::size(kExactTens))) return false;
  value = static_cast<float>(digits) / kExactTens[afterPoint < 0 ? 0 : afterPoint];
  return true;
}

}  // namespace

bool parseTriangleIndex(std::string_view token, std::int32_t& value) {
  const char* p = token.data();
  const char* end = p + token.size();
  if (p != end && *p == '+') ++p;  // from_chars takes only '-'
  if (p == end || (p != token.data() && *p == '-')) return false;
  auto [ptr, ec] = std::from_chars(p, end, value);
  return ec == std::errc() && ptr == end;
}

bool parseTriangleReal(std::string_view token, float& value) {
  const char* p = token.data();
  const char* end = p + token.size();
  bool negative = p != end && *p == '-';
  if (p != end && (*p == '+' || *p == '-')) ++p;
  if (p == end || *p == '+' || *p == '-') return false;
  if (parsePlainDecimal(p, end, value)) {
    if (negative) value = -value;
    return true;
  }
  bool hex = end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
  // from_chars would take a sign, inf or nan after the 0x as well: strtof
  // reads such a token as 0 followed by letters, no number as a whole.
  if (hex && (end - p == 2 || !(std::isxdigit(static_cast<unsigned char>(p[2])) || p[2] == '.'))) return false;
  auto [ptr, ec] = hex ? std::from_chars(p + 2, end, value, std::chars_format::hex)
                       : std::from_chars(p, end, value, std::chars_format::general);
  if (ptr != end) return false;
  if (ec == std::errc::result_out_of_range) {
    // Overflow and underflow: strtof's infinity, denormal or zero.
    std::string text(p, end);
    value = std::strtof(text.c_str(), nullptr);
  } else if (ec != std::errc()) {
    return false;
  }
  if (negative) value = -value;
  return true;
}

std::unique_ptr<TriangleReader> TriangleReader::open(const std::filesystem::path& path,
                                                     std::size_t blockSize) {
  // surf leaves a file of its own making: a link in its place is not read.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return nullptr;
  return std::unique_ptr<TriangleReader>(new TriangleReader(fd, path, blockSize < 1 ? 1 : blockSize));
}

TriangleReader::TriangleReader(int fd, std::filesystem::path path, std::size_t blockSize)
    : fd_(fd), path_(std::move(path)), block_(blockSize) {}

std::unique_ptr<TriangleRecords> TriangleReader::readAgainFrom(std::uint64_t offset) const {
  std::unique_ptr<TriangleReader> again = open(path_, block_.size());
  if (again && !again->seek(offset)) again.reset();
  return again;
}

TriangleReader::~TriangleReader() { ::close(fd_); }

bool TriangleReader::seek(std::uint64_t offset) {
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return false;
  begin_ = end_ = 0;
  blockOffset_ = offset;
  atEnd_ = false;
  return true;
}

// Keeps the unread bytes, moved to the front, and appends what the file
// gives; false when nothing more came.
bool TriangleReader::refill() {
  if (atEnd_) return false;
  std::size_t kept = end_ - begin_;
  std::memmove(block_.data(), block_.data() + begin_, kept);
  blockOffset_ += begin_;
  begin_ = 0;
  end_ = kept;
  for (;;) {
    ssize_t n = ::read(fd_, block_.data() + end_, block_.size() - end_);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed_ = true;
    if (n <= 0) {
      atEnd_ = true;
      return false;
    }
    end_ += static_cast<std::size_t>(n);
    return true;
  }
}

bool TriangleReader::nextToken(std::string_view& token) {
  for (;;) {
    while (begin_ < end_ && isBlank(block_[begin_])) ++begin_;
    if (begin_ < end_) break;
    if (!refill()) return false;
  }
  std::size_t stop = begin_;
  for (;;) {
    while (stop < end_ && !isBlank(block_[stop])) ++stop;
    if (stop < end_ || atEnd_) break;
    // The token may go on in the next block.
    std::size_t scanned = stop - begin_;
    if (scanned == block_.size()) return false;  // longer than any number we take
    bool more = refill();                        // moves the unread bytes to the front either way
    stop = begin_ + scanned;
    if (!more) break;
  }
  tokenOffset_ = blockOffset_ + begin_;
  token = std::string_view(block_.data() + begin_, stop - begin_);
  begin_ = stop;
  return true;
}

bool TriangleReader::readIndex(std::int32_t& index) {
  std::string_view token;
  if (!nextToken(token)) return false;
  recordOffset_ = tokenOffset_;
  return parseTriangleIndex(token, index);
}

bool TriangleReader::readCorners(TriangleCorners& values) {
  std::string_view token;
  for (float& value : values)
    if (!nextToken(token) || !parseTriangleReal(token, value)) return false;
  return true;
}

}  // namespace molworld
