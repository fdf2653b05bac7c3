#pragma once
// Joining independently compressed pieces into one deflate stream. A
// compressor that always ends its output with the final block (libdeflate)
// gives pieces that cannot simply follow one another: a reader stops at the
// first final block. Clearing that block's final bit and ending the piece on
// a byte boundary with an empty stored block, as zlib's gzjoin example does,
// lets the next piece start where this one ends. Finding the last block
// means reading the piece through zlib's inflate, block by block.
#include <zlib.h>

#include <cstddef>

namespace molworld {

class DeflateJoiner {
 public:
  // The most a piece grows by when made to continue.
  static constexpr std::size_t kGrowth = 5;

  // Sets up zlib's inflate in memory of its own, so that a joiner made on
  // one thread never allocates on the thread that uses it; ready() is false
  // when zlib refuses.
  DeflateJoiner();
  ~DeflateJoiner();
  DeflateJoiner(const DeflateJoiner&) = delete;
  DeflateJoiner& operator=(const DeflateJoiner&) = delete;
  bool ready() const { return ready_; }

  // Turns the complete raw deflate stream in data[0, size) into one that
  // continues: its final block no longer ends the stream, and an empty
  // stored block brings it to a byte boundary. The buffer must hold kGrowth
  // bytes past size. Returns the new size, or 0 when data is not one
  // complete deflate stream (data is then of no use).
  std::size_t continueStream(unsigned char* data, std::size_t size);

 private:
  struct LastBlock {
    std::size_t headerBit = 0;  // where its header starts, in bits
    unsigned unusedBits = 0;    // high bits of the last byte left over
  };
  bool findLastBlock(const unsigned char* data, std::size_t size, LastBlock& last);
  static voidpf allocate(voidpf opaque, uInt items, uInt size);
  static void release(voidpf, voidpf) {}

  // zlib's inflate state and its 32 KiB window, with room to spare.
  static constexpr std::size_t kPoolSize = 64 * 1024;
  alignas(16) unsigned char pool_[kPoolSize];
  std::size_t poolUsed_ = 0;
  unsigned char scratch_[32 * 1024];
  z_stream z_{};
  bool ready_ = false;
};

}  // namespace molworld
