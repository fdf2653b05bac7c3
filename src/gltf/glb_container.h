#pragma once
// The GLB container: a 12-byte header, the JSON chunk, then the binary
// chunk, each chunk padded to four bytes. The binary chunk is laid out
// first and streamed into the sink last, piece by piece, so that no piece
// is copied into a buffer of the whole file.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "output/output_sink.h"

namespace molworld {

class BinChunk {
 public:
  // Where the piece will lie; fill must write exactly length bytes when the
  // chunk is written. Every piece starts on four bytes.
  std::size_t add(std::size_t length, std::function<void(OutputSink&)> fill);
  // The chunk's length, padding included.
  std::size_t length() const { return length_; }
  // Writes the pieces in order with their padding; never reads them before.
  void write(OutputSink& out) const;

 private:
  struct Piece {
    std::size_t length;
    std::function<void(OutputSink&)> fill;
  };
  std::vector<Piece> pieces_;
  std::size_t length_ = 0;
};

// Writes the whole file: header, the JSON text (padded with blanks), then
// the binary chunk when it holds anything. False, and nothing written,
// when the file would pass the 4 GiB that GLB's lengths can count.
bool writeGlb(OutputSink& out, const std::string& json, const BinChunk& bin);

}  // namespace molworld
