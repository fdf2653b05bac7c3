#pragma once
// zlib's own gzip stream at level 9, the size every world is held to, fed
// in pieces and written out through a small buffer. The world compressor
// uses it for worlds too short to gain from anything else, and whenever the
// memory for its faster paths cannot be had.
#include <zlib.h>

#include <functional>
#include <string_view>

namespace molworld {

class ZlibGzipStream {
 public:
  // Takes compressed bytes in order; returns false on a write error.
  using Writer = std::function<bool(std::string_view)>;

  // Sets up zlib: gzip header as gzopen writes it (no name, no time, extra
  // flags 2, Unix), level 9, the full window. ready() is false when zlib
  // has no memory for it.
  explicit ZlibGzipStream(Writer writer);
  ~ZlibGzipStream();
  ZlibGzipStream(const ZlibGzipStream&) = delete;
  ZlibGzipStream& operator=(const ZlibGzipStream&) = delete;
  bool ready() const { return ready_; }

  // Compresses text; false once a write has failed.
  bool add(std::string_view text);
  // Writes the rest and the trailer; false when any write failed.
  bool finish();

 private:
  bool run(int flush);

  Writer writer_;
  z_stream z_{};
  bool ready_ = false;
  bool good_ = true;
  unsigned char out_[1 << 16];
};

}  // namespace molworld
