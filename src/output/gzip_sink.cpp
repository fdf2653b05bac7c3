#include "output/gzip_sink.h"

#include <fcntl.h>
#include <libdeflate.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "output/gzip_format.h"
#include "output/world_levels.h"
#include "output/write_all.h"

namespace molworld {
namespace {

// The modes that ask for what the world file has always been: gzip at level 9.
bool isWorldMode(const char* mode) {
  return mode != nullptr && (std::strcmp(mode, "w9") == 0 || std::strcmp(mode, "wb9") == 0);
}

}  // namespace

std::unique_ptr<GzipSink> GzipSink::open(const std::string& path, const char* mode, int displayMode) {
  if (isWorldMode(mode)) {
    GzipOptions options;
    options.displayMode = displayMode;
    return open(path, options);
  }
  gzFile file = gzopen(path.c_str(), mode);
  if (file == nullptr) return nullptr;
  gzbuffer(file, 1 << 17);
  std::unique_ptr<GzipSink> sink(new (std::nothrow) GzipSink(file));
  if (!sink) gzclose(file);
  return sink;
}

std::unique_ptr<GzipSink> GzipSink::open(const std::string& path, const GzipOptions& options) {
  // Not inherited by the surface program that SURFACE mode starts.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::unique_ptr<GzipSink> sink = adopt(fd, options);
  if (!sink) ::close(fd);
  return sink;
}

std::unique_ptr<GzipSink> GzipSink::adopt(int fd, const GzipOptions& options) {
  return std::unique_ptr<GzipSink>(new (std::nothrow) GzipSink(fd, options));
}

std::unique_ptr<GzipSink> GzipSink::adopt(int fd, const char* mode, int displayMode) {
  if (isWorldMode(mode)) {
    GzipOptions options;
    options.displayMode = displayMode;
    return adopt(fd, options);
  }
  // zlib takes the descriptor only once its stream exists; a copy keeps fd
  // the caller's when it cannot be made.
  int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (own < 0) return nullptr;
  gzFile file = gzdopen(own, mode);
  if (file == nullptr) {
    ::close(own);
    return nullptr;
  }
  gzbuffer(file, 1 << 17);
  std::unique_ptr<GzipSink> sink(new (std::nothrow) GzipSink(file));
  if (!sink) {
    gzclose(file);
    return nullptr;
  }
  ::close(fd);
  return sink;
}

// Finishing has to happen here: in the base destructor a virtual call would no longer reach this
// class's close().
GzipSink::~GzipSink() { finish(); }

bool GzipSink::consume(std::string_view chunk) {
  if (stream_ != nullptr) return writeStream(chunk);
  if (!blocks_ && !zlib_) {
    bool zlibOnly = options_.level == GzipOptions::kZlibNine;
    if (!zlibOnly && pending_.size() + chunk.size() < options_.blockThreshold && hold(chunk)) return true;
    // Blocks take the held text and what follows; zlib's stream does when
    // there is no memory for blocks, and needs little.
    if (!(zlibOnly ? startZlib() : startBlocks() || startZlib())) {
      noteOutOfMemory();
      return false;
    }
  }
  return blocks_ ? blocks_->add(chunk) : zlib_->add(chunk);
}

bool GzipSink::hold(std::string_view chunk) {
  try {
    pending_.append(chunk);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool GzipSink::startBlocks() {
  int level = options_.level > 0 ? options_.level : worldLevels(options_.displayMode).blocks;
  blocks_ = BlockDeflater::create([this](std::string_view bytes) { return writeFd(bytes); }, level,
                                  options_.threads);
  if (!blocks_) return false;
  parallel_ = true;
  blocks_->add(pending_);
  std::string().swap(pending_);
  return true;
}

bool GzipSink::startZlib() {
  zlib_.reset(new (std::nothrow) ZlibGzipStream([this](std::string_view bytes) { return writeFd(bytes); }));
  if (zlib_ && !zlib_->ready()) zlib_.reset();
  if (!zlib_) return false;
  zlib_->add(pending_);
  std::string().swap(pending_);
  return true;
}

bool GzipSink::close() {
  if (stream_ != nullptr) {
    bool ok = gzclose(stream_) == Z_OK;
    stream_ = nullptr;
    return ok;
  }
  bool ok = blocks_ ? blocks_->finish() : zlib_ ? zlib_->finish() : compressWhole();
  blocks_.reset();
  zlib_.reset();
  if (fd_ >= 0) {
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
  }
  return ok;
}

// A world below the block size, complete: libdeflate at the one-buffer
// level, or zlib's own stream for a tiny world and when libdeflate's
// memory cannot be had.
bool GzipSink::compressWhole() {
  int level = options_.level > 0             ? options_.level
              : pending_.size() < kTinyWorld ? 0
                                             : worldLevels(options_.displayMode).oneBuffer;
  int result = level > 0 ? compressWithLibdeflate(level) : -1;
  if (result >= 0) return result == 1;
  if (!startZlib()) {
    noteOutOfMemory();
    return false;
  }
  return zlib_->finish();
}

// 1 when written, 0 on a write error, -1 when the memory was not there.
int GzipSink::compressWithLibdeflate(int level) {
  libdeflate_compressor* deflater = libdeflate_alloc_compressor(level);
  if (deflater == nullptr) return -1;
  std::size_t room = libdeflate_deflate_compress_bound(deflater, pending_.size());
  std::unique_ptr<char[]> out(new (std::nothrow) char[room]);
  std::size_t size =
      out ? libdeflate_deflate_compress(deflater, pending_.data(), pending_.size(), out.get(), room) : 0;
  libdeflate_free_compressor(deflater);
  if (size == 0) return -1;
  std::uint32_t crc = static_cast<std::uint32_t>(libdeflate_crc32(0, pending_.data(), pending_.size()));
  bool ok = writeFd(kGzipHeader) && writeFd({out.get(), size}) &&
            writeFd(gzipTrailer(crc, static_cast<std::uint32_t>(pending_.size())));
  std::string().swap(pending_);
  return ok ? 1 : 0;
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

bool GzipSink::writeFd(std::string_view bytes) { return writeAll(fd_, bytes); }

}  // namespace molworld
