#include "output/zlib_gzip_stream.h"

#include <algorithm>
#include <climits>

namespace molworld {

ZlibGzipStream::ZlibGzipStream(Writer writer) : writer_(std::move(writer)) {
  // Window bits 15 + 16: a gzip wrapper; memory level 8 as gzopen uses.
  ready_ = deflateInit2(&z_, 9, Z_DEFLATED, MAX_WBITS + 16, 8, Z_DEFAULT_STRATEGY) == Z_OK;
  good_ = ready_;
}

ZlibGzipStream::~ZlibGzipStream() {
  if (ready_) deflateEnd(&z_);
}

bool ZlibGzipStream::add(std::string_view text) {
  while (good_ && !text.empty()) {
    std::size_t piece = std::min<std::size_t>(text.size(), UINT_MAX);
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z_.avail_in = static_cast<uInt>(piece);
    good_ = run(Z_NO_FLUSH);
    text.remove_prefix(piece);
  }
  return good_;
}

bool ZlibGzipStream::finish() {
  if (good_) good_ = run(Z_FINISH);
  return good_;
}

// Deflates until zlib wants more input (or, finishing, reaches the end),
// writing each full buffer.
bool ZlibGzipStream::run(int flush) {
  for (;;) {
    z_.next_out = out_;
    z_.avail_out = sizeof out_;
    int result = deflate(&z_, flush);
    if (result == Z_STREAM_ERROR) return false;
    std::size_t have = sizeof out_ - z_.avail_out;
    if (have > 0 && !writer_({reinterpret_cast<const char*>(out_), have})) return false;
    if (flush == Z_FINISH ? result == Z_STREAM_END : z_.avail_out != 0) return true;
  }
}

}  // namespace molworld
