/*
 * Passes byte chunks to zlib's gzip writer; open creates a sink only when gzopen succeeds, so the
 * handle stays non-null until close clears it.
 */
#include "vrml/gzip_sink.h"

namespace molworld {

std::unique_ptr<GzipSink> GzipSink::open(const std::string& path, const char* mode) {
  gzFile file = gzopen(path.c_str(), mode);
  if (file == nullptr) return nullptr;
  // zlib takes a new buffer size only before the first write, so it is set here.
  gzbuffer(file, 1 << 17);
  return std::unique_ptr<GzipSink>(new GzipSink(file));
}

GzipSink::~GzipSink() { finish(); }

bool GzipSink::consume(std::string_view chunk) {
  while (!chunk.empty()) {
    // gzwrite takes an unsigned count; hand over large chunks in pieces.
    unsigned piece = chunk.size() > (1u << 30) ? (1u << 30) : static_cast<unsigned>(chunk.size());
    if (gzwrite(file_, chunk.data(), piece) != static_cast<int>(piece)) return false;
    chunk.remove_prefix(piece);
  }
  return true;
}

bool GzipSink::close() {
  if (file_ == nullptr) return true;
  int result = gzclose(file_);
  // Cleared even when gzclose fails, so a second close never touches the freed handle.
  file_ = nullptr;
  return result == Z_OK;
}

}  // namespace molworld

