#pragma once
// The world file: one gzip member, never larger than zlib's level 9 would
// make it. A world shorter than one block is compressed whole when it is
// complete; a longer one goes out in blocks compressed on every core while
// the writers go on formatting (output/block_deflater.h). The levels follow
// the display mode (output/world_levels.h).
#include <zlib.h>

#include <cstddef>
#include <memory>
#include <string>

#include "output/block_deflater.h"
#include "output/output_sink.h"
#include "output/zlib_gzip_stream.h"

namespace molworld {

struct GzipOptions {
  // Values of level besides 1 to 12 (a libdeflate level for every world).
  static constexpr int kByDisplayMode = 0;
  static constexpr int kZlibNine = -1;  // zlib's level 9 stream throughout
  static constexpr unsigned kEveryCore = BlockDeflater::kEveryCore;

  // The DisplayMode of the world, which picks the levels.
  int displayMode = 0;
  int level = kByDisplayMode;
  // Worker threads for a world of several blocks; 0: the writing thread
  // compresses them itself.
  unsigned threads = kEveryCore;
  // Text held back before blocks take over: at least this much goes to
  // blocks, less is compressed whole.
  std::size_t blockThreshold = BlockDeflater::kBlockSize;
};

class GzipSink : public OutputSink {
 public:
  // Opens path with a zlib mode: "w9" or "wb9" get the world compressor
  // with the levels of displayMode, other modes go through zlib's gzopen
  // alone. None when the open fails.
  static std::unique_ptr<GzipSink> open(const std::string& path, const char* mode, int displayMode = 0);
  // Creates or truncates path for the world compressor; none when that fails.
  static std::unique_ptr<GzipSink> open(const std::string& path, const GzipOptions& options);
  // Writes into fd, open for writing, with a zlib mode as open() takes it;
  // the sink closes fd. None when no sink can be made: fd is then still the
  // caller's.
  static std::unique_ptr<GzipSink> adopt(int fd, const char* mode, int displayMode = 0);
  // The same for the world compressor with its options.
  static std::unique_ptr<GzipSink> adopt(int fd, const GzipOptions& options);
  ~GzipSink() override;

  // True once the block back end has taken over.
  bool parallel() const { return parallel_; }

 protected:
  bool consume(std::string_view chunk) override;
  bool close() override;

 private:
  GzipSink(int fd, const GzipOptions& options) : fd_(fd), options_(options) {}
  explicit GzipSink(gzFile file) : stream_(file) {}
  bool hold(std::string_view chunk);
  bool startBlocks();
  bool startZlib();
  bool compressWhole();
  int compressWithLibdeflate(int level);
  bool writeFd(std::string_view bytes);
  bool writeStream(std::string_view text);

  int fd_ = -1;
  gzFile stream_ = nullptr;
  GzipOptions options_;
  std::string pending_;
  std::unique_ptr<BlockDeflater> blocks_;
  std::unique_ptr<ZlibGzipStream> zlib_;
  bool parallel_ = false;
};

}  // namespace molworld
