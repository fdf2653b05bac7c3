/*
 * Runs zlib directly over a buffer in memory, to judge compressed bytes or to give a reference
 * size. The two readers differ only in the window bits they pass to wholeStream, which inflates
 * the input and then asks whether the stream ended exactly where the bytes do. A zlib setup
 * failure throws, while bytes of the wrong form give an empty optional.
 */
#include "support/gzip_check.h"

#include <zlib.h>

#include <stdexcept>
#include <vector>

namespace molworld::testing {

namespace {

// The text of bytes when zlib, with windowBits, reads them as exactly one
// stream and nothing after it.
std::optional<std::string> wholeStream(std::string_view bytes, int windowBits) {
  z_stream z{};
  if (inflateInit2(&z, windowBits) != Z_OK) throw std::runtime_error("inflateInit2");
  // The cast only satisfies zlib's non-const pointer type; inflate does not write to its input.
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  std::string text;
  char buffer[1 << 16];
  int result = Z_OK;
  // Input that stops early ends the loop as well: with nothing left to read, inflate returns
  // Z_BUF_ERROR, not Z_OK.
  while (result == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    result = inflate(&z, Z_NO_FLUSH);
    text.append(buffer, sizeof buffer - z.avail_out);
  }
  // Bytes left in avail_in follow the stream's end, a second gzip member for example.
  bool whole = result == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  if (!whole) return std::nullopt;
  return text;
}

}  // namespace

std::optional<std::string> oneGzipMember(std::string_view bytes) {
  // Adding 16 makes zlib expect a gzip header and trailer.
  return wholeStream(bytes, MAX_WBITS + 16);
}

std::optional<std::string> oneRawDeflateStream(std::string_view bytes) {
  // Negative window bits mean bare deflate data, with no header or checksum.
  return wholeStream(bytes, -MAX_WBITS);
}

std::size_t zlibNineSize(std::string_view text) {
  z_stream z{};
  if (deflateInit2(&z, 9, Z_DEFLATED, MAX_WBITS + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  std::vector<Bytef> out(1 << 20);
  int result = Z_OK;
  while (result == Z_OK) {
    // Each pass overwrites the same buffer, since only total_out is wanted. Z_OK here means the
    // buffer filled before the stream was finished.
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    result = deflate(&z, Z_FINISH);
  }
  std::size_t size = z.total_out;
  deflateEnd(&z);
  if (result != Z_STREAM_END) throw std::runtime_error("deflate");
  return size;
}

}  // namespace molworld::testing
