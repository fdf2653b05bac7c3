#pragma once
// The world file: one gzip member at the level its mode asks for. Small
// worlds go through one zlib stream; once the text outgrows a threshold the
// rest is compressed in blocks on every core (output/block_deflater.h). Either
// way the file decompresses to the same bytes.
#include <zlib.h>

#include <cstddef>
#include <memory>
#include <string>

#include "output/block_deflater.h"
#include "output/output_sink.h"

namespace molworld {

struct GzipOptions {
  int level = 9;
  // Worker threads of the block back end; 0: one per core it may use.
  unsigned threads = 0;
  // Text held back before the choice of back end: at least this much goes
  // to blocks, less to the single stream. Four blocks' worth: from there on
  // the workers beat one core's level-9 stream, below it the world is small.
  std::size_t blockThreshold = 512 * 1024;
};

// The level of a zlib write mode made of 'w', an optional 'b' and an
// optional level digit 1 to 9 ("w9", "wb9", "w"); -1 for any other mode.
int gzipWriteLevel(const char* mode);

class GzipSink : public OutputSink {
 public:
  // Opens path with a zlib mode such as "w9"; none when the open fails.
  // Modes other than plain writes at a level go through zlib's gzopen alone.
  static std::unique_ptr<GzipSink> open(const std::string& path, const char* mode);
  // Creates or truncates path; none when that fails or the level is not 1 to 9.
  static std::unique_ptr<GzipSink> open(const std::string& path, const GzipOptions& options);
  // Writes into an open descriptor with a zlib mode as open() takes it; the
  // sink closes it. None when zlib cannot take it: then the caller still owns it.
  static std::unique_ptr<GzipSink> adopt(int fd, const char* mode);
  ~GzipSink() override;

  // True once the block back end has taken over.
  bool parallel() const { return parallel_; }

 protected:
  bool consume(std::string_view chunk) override;
  bool close() override;

 private:
  GzipSink(int fd, const GzipOptions& options) : fd_(fd), options_(options) {}
  explicit GzipSink(gzFile file) : stream_(file) {}
  void startBlocks();
  bool writeFd(std::string_view bytes);
  bool writeStream(std::string_view text);
  bool closeSingleStream();

  int fd_ = -1;
  gzFile stream_ = nullptr;
  GzipOptions options_;
  std::string pending_;
  std::unique_ptr<BlockDeflater> blocks_;
  bool parallel_ = false;
};

}  // namespace molworld
