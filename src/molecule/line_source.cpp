#include "molecule/line_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace molworld {
namespace {

// Large reads keep the calls into zlib few; the buffer also holds the window
// that peek looks into.
constexpr std::size_t kBufferSize = 1 << 18;

}  // namespace

LineSource::LineSource() : buffer_(new char[kBufferSize]) {}

void LineSource::fill(std::size_t wanted) {
  wanted = std::min(wanted, kBufferSize);
  if (end_ - begin_ >= wanted || ended_) return;
  std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
  end_ -= begin_;
  begin_ = 0;
  while (end_ < wanted && !ended_) {
    long long got = readSome(buffer_.get() + end_, kBufferSize - end_);
    if (got > 0) {
      end_ += static_cast<std::size_t>(got);
    } else {
      ended_ = true;
      failed_ = got < 0;
    }
  }
}

// The pieces are those of zlib's gzgets into a buffer of 150 bytes, whose
// text ends at the first NUL byte as a C string does, except that a carriage
// return not followed by a line feed ends a line too (classic Mac OS text).
bool LineSource::next(std::string_view& line) {
  fill(kLineBufferSize - 1);
  if (failed_ || begin_ == end_) return false;
  const char* start = buffer_.get() + begin_;
  std::size_t available = end_ - begin_;
  std::size_t size = std::min(available, kLineBufferSize - 1);
  if (const void* newline = std::memchr(start, '\n', size))
    size = static_cast<std::size_t>(static_cast<const char*>(newline) - start) + 1;
  // A carriage return at the window's end ends the piece whatever follows.
  for (auto cr = static_cast<const char*>(std::memchr(start, '\r', size)); cr != nullptr;
       cr = static_cast<const char*>(std::memchr(cr + 1, '\r', size - std::size_t(cr + 1 - start)))) {
    std::size_t at = static_cast<std::size_t>(cr - start);
    if (at + 1 == available || start[at + 1] != '\n') {
      size = at + 1;
      break;
    }
  }
  begin_ += size;
  if (const void* nul = std::memchr(start, '\0', size))
    size = static_cast<std::size_t>(static_cast<const char*>(nul) - start);
  line = std::string_view(start, size);
  return true;
}

std::size_t LineSource::read(char* buffer, std::size_t size) {
  if (failed_) return 0;
  if (begin_ == end_ && !ended_) {
    // Nothing held: straight from the input, without a copy in between.
    long long got = readSome(buffer, size);
    if (got > 0) return static_cast<std::size_t>(got);
    ended_ = true;
    failed_ = got < 0;
    return 0;
  }
  std::size_t count = std::min(size, end_ - begin_);
  std::memcpy(buffer, buffer_.get() + begin_, count);
  begin_ += count;
  return count;
}

std::string_view LineSource::peek(std::size_t limit) {
  fill(limit);
  return std::string_view(buffer_.get() + begin_, std::min(limit, end_ - begin_));
}

// Opened without waiting: a pipe with no writer yet is refused at once
// rather than hanging the run.
std::unique_ptr<GzipLineSource> GzipLineSource::open(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info;
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
    ::close(fd);
    return nullptr;
  }
  gzFile file = gzdopen(fd, "r");
  if (file == nullptr) {
    ::close(fd);
    return nullptr;
  }
  gzbuffer(file, 1 << 17);
  return std::unique_ptr<GzipLineSource>(new GzipLineSource(file, static_cast<std::size_t>(info.st_size)));
}

GzipLineSource::~GzipLineSource() { gzclose(file_); }

// Deflate packs at most 1032 bytes into one (RFC 1951's longest match in its
// shortest code), and gzip adds a header.
std::size_t GzipLineSource::sizeBound() {
  constexpr std::size_t kDeflateLimit = 1032;
  if (gzdirect(file_)) return fileSize_;
  return fileSize_ > SIZE_MAX / kDeflateLimit ? SIZE_MAX : fileSize_ * kDeflateLimit;
}

// A gzip stream cut short gives its text and then the end with an error
// ("unexpected end of file"), which fails the read as a wrong check value does.
long long GzipLineSource::readSome(char* buffer, std::size_t size) {
  int got = gzread(file_, buffer, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
  if (got > 0) return got;
  int code = Z_OK;
  gzerror(file_, &code);
  return got < 0 || code != Z_OK ? -1 : 0;
}

long long StringLineSource::readSome(char* buffer, std::size_t size) {
  std::size_t count = std::min(size, text_.size() - position_);
  if (count > 0) std::memcpy(buffer, text_.data() + position_, count);
  position_ += count;
  return static_cast<long long>(count);
}

}  // namespace molworld
