#pragma once
// The wrapper of a gzip member around a raw deflate stream.
#include <cstdint>
#include <string>
#include <string_view>

namespace molworld {

// The header as zlib writes it at level 9: no name, no time, extra flags 2
// (the slowest compression), operating system Unix.
constexpr std::string_view kGzipHeader{"\x1f\x8b\x08\0\0\0\0\0\x02\x03", 10};

// The trailer: the CRC-32 of the text and its length modulo 2^32, both
// little-endian.
inline std::string gzipTrailer(std::uint32_t crc, std::uint32_t size) {
  std::string trailer;
  for (std::uint32_t value : {crc, size})
    for (int i = 0; i < 4; ++i) trailer.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
  return trailer;
}

}  // namespace molworld
