#include "output/deflate_join.h"

#include <algorithm>
#include <climits>
#include <iterator>

namespace molworld {

DeflateJoiner::DeflateJoiner() {
  z_.zalloc = &DeflateJoiner::allocate;
  z_.zfree = &DeflateJoiner::release;
  z_.opaque = this;
  ready_ = inflateInit2(&z_, -MAX_WBITS) == Z_OK;
}

DeflateJoiner::~DeflateJoiner() {
  if (ready_) inflateEnd(&z_);
}

// Hands out the pool once, front to back; zlib asks for its state when set
// up and for the window on its first use, and keeps both across resets.
voidpf DeflateJoiner::allocate(voidpf opaque, uInt items, uInt size) {
  auto* self = static_cast<DeflateJoiner*>(opaque);
  std::size_t bytes = (static_cast<std::size_t>(items) * size + 15) & ~std::size_t{15};
  if (bytes > kPoolSize - self->poolUsed_) return Z_NULL;
  voidpf block = self->pool_ + self->poolUsed_;
  self->poolUsed_ += bytes;
  return block;
}

std::size_t DeflateJoiner::continueStream(unsigned char* data, std::size_t size) {
  LastBlock last;
  if (!ready_ || size == 0 || !findLastBlock(data, size, last)) return 0;
  data[last.headerBit / 8] &= static_cast<unsigned char>(~(1u << (last.headerBit % 8)));
  // The unused high bits of the last byte take the stored block's three
  // header bits (all zero: not final, type 00), and the rest of the byte
  // pads it to the boundary; one more zero byte when fewer than three are free.
  data[size - 1] &= static_cast<unsigned char>(0xffu >> last.unusedBits);
  if (last.unusedBits < 3) data[size++] = 0;
  // LEN 0 and its complement NLEN.
  const unsigned char lengths[] = {0x00, 0x00, 0xff, 0xff};
  std::copy(std::begin(lengths), std::end(lengths), data + size);
  return size + sizeof lengths;
}

// Inflate with Z_BLOCK stops before every block header; the text itself
// goes into the scratch and is dropped. False when the data is not one
// complete stream, or holds more after its end.
bool DeflateJoiner::findLastBlock(const unsigned char* data, std::size_t size, LastBlock& last) {
  if (inflateReset(&z_) != Z_OK) return false;
  z_.next_in = const_cast<unsigned char*>(data);
  z_.avail_in = 0;
  std::size_t left = size;
  int result = Z_OK;
  last = {};
  while (result == Z_OK) {
    if (z_.avail_in == 0) {
      z_.avail_in = static_cast<uInt>(std::min<std::size_t>(left, UINT_MAX));
      left -= z_.avail_in;
    }
    z_.next_out = scratch_;
    z_.avail_out = sizeof scratch_;
    result = inflate(&z_, Z_BLOCK);
    // Bit 7 of data_type: stopped at a block boundary; bit 6: the block
    // before it was the last (and no header follows); bits 0-2: how many
    // bits of the last byte read belong to what comes next.
    if (result != Z_OK || (z_.data_type & 128) == 0) continue;
    unsigned unused = static_cast<unsigned>(z_.data_type & 7);
    if ((z_.data_type & 64) == 0)
      last.headerBit = (size - left - z_.avail_in) * 8 - unused;
    else
      last.unusedBits = unused;  // the stream's end: no later call tells
  }
  return result == Z_STREAM_END && z_.avail_in == 0 && left == 0;
}

}  // namespace molworld
