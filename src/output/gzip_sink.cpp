/*
 * Holds text back in pending_ until blockThreshold is reached, then hands it and later chunks to a
 * BlockDeflater that writes through writeFd. If close() comes first, the held text goes through a
 * zlib stream instead. A sink opened with a mode gzipWriteLevel turns down has stream_ from the
 * start and skips the holding. Either fd_ or stream_ owns the descriptor, and close() releases
 * whichever is set.
 */
#include "output/gzip_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace molworld {

// "wb9" gives 9 and "w" gives 6, while "w0" and "w10" give -1, which sends the callers to zlib's
// own mode parsing.
int gzipWriteLevel(const char* mode) {
  if (mode == nullptr || *mode != 'w') return -1;
  const char* rest = mode + 1;
  if (*rest == 'b') ++rest;
  if (*rest == '\0') return 6;  // zlib's default level
  if (*rest >= '1' && *rest <= '9' && rest[1] == '\0') return *rest - '0';
  return -1;
}

std::unique_ptr<GzipSink> GzipSink::open(const std::string& path, const char* mode) {
  int level = gzipWriteLevel(mode);
  if (level > 0) {
    GzipOptions options;
    options.level = level;
    return open(path, options);
  }
  gzFile file = gzopen(path.c_str(), mode);
  if (file == nullptr) return nullptr;
  gzbuffer(file, 1 << 17);
  return std::unique_ptr<GzipSink>(new GzipSink(file));
}

std::unique_ptr<GzipSink> GzipSink::open(const std::string& path, const GzipOptions& options) {
  // closeSingleStream writes the level as one digit, so it has to stay within 1 to 9.
  if (options.level < 1 || options.level > 9) return nullptr;
  // Not inherited by the surface program that SURFACE mode starts.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  return std::unique_ptr<GzipSink>(new GzipSink(fd, options));
}

std::unique_ptr<GzipSink> GzipSink::adopt(int fd, const char* mode) {
  int level = gzipWriteLevel(mode);
  if (level > 0) {
    GzipOptions options;
    options.level = level;
    return std::unique_ptr<GzipSink>(new GzipSink(fd, options));
  }
  gzFile file = gzdopen(fd, mode);
  if (file == nullptr) return nullptr;
  gzbuffer(file, 1 << 17);
  return std::unique_ptr<GzipSink>(new GzipSink(file));
}

// Finishing has to happen here: in the base destructor a virtual call would no longer reach this
// class's close().
GzipSink::~GzipSink() { finish(); }

bool GzipSink::consume(std::string_view chunk) {
  if (stream_ != nullptr) return writeStream(chunk);
  if (blocks_) return blocks_->add(chunk);
  pending_.append(chunk);
  if (pending_.size() >= options_.blockThreshold) {
    startBlocks();
    // Adding nothing just reports whether the write state is still good, since startBlocks drops
    // the result of its own add.
    return blocks_->add({});
  }
  return true;
}

void GzipSink::startBlocks() {
  blocks_ = std::make_unique<BlockDeflater>([this](std::string_view bytes) { return writeFd(bytes); },
                                            options_.level, options_.threads);
  parallel_ = true;
  blocks_->add(pending_);
  // Swapping with an empty string gives the memory back, which clear() need not do.
  std::string().swap(pending_);
}

bool GzipSink::close() {
  bool ok = true;
  if (stream_ == nullptr && fd_ >= 0) {
    // Only a threshold of 0 with nothing consumed gets here without blocks; otherwise consume has
    // already switched.
    if (!blocks_ && pending_.size() >= options_.blockThreshold) startBlocks();
    ok = blocks_ ? blocks_->finish() : closeSingleStream();
    blocks_.reset();
  }
  if (stream_ != nullptr) {
    // The call stands before "&& ok" so that the stream is closed even after an earlier failure.
    ok = gzclose(stream_) == Z_OK && ok;
    stream_ = nullptr;
  }
  if (fd_ >= 0) {
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
  }
  return ok;
}

// Hands the held-back text to one zlib stream on the open file; the stream
// takes over the descriptor and closes it.
bool GzipSink::closeSingleStream() {
  char mode[] = "wb9";
  mode[2] = static_cast<char>('0' + options_.level);
  stream_ = gzdopen(fd_, mode);
  // fd_ is still set here, so close() closes the descriptor itself.
  if (stream_ == nullptr) return false;
  fd_ = -1;
  gzbuffer(stream_, 1 << 17);
  bool ok = writeStream(pending_);
  std::string().swap(pending_);
  return ok;
}

bool GzipSink::writeStream(std::string_view text) {
  while (!text.empty()) {
    // gzwrite takes an unsigned count; hand over large chunks in pieces.
    unsigned piece = text.size() > (1u << 30) ? (1u << 30) : static_cast<unsigned>(text.size());
    if (gzwrite(stream_, text.data(), piece) != static_cast<int>(piece)) return false;
    text.remove_prefix(piece);
  }
  return true;
}

bool GzipSink::writeFd(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // A result of 0 counts as failure, or the loop might never end; a short write just goes round
    // again with the rest.
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace molworld
