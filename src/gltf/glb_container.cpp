/*
 * Lays out and writes a GLB file. BinChunk queues pieces as a length and a callback and hands out
 * their offsets at once; writeGlb later sums the sizes, writes the header and JSON, and only then
 * runs the callbacks. Offsets are quoted in the JSON, so all pieces must be added before its text
 * is made.
 */
#include "gltf/glb_container.h"

#include <bit>
#include <cstdint>

namespace molworld {
namespace {

static_assert(std::endian::native == std::endian::little, "GLB is little-endian; so is this writer");

constexpr std::uint32_t kMagic = 0x46546C67;      // "glTF"
constexpr std::uint32_t kVersion = 2;
constexpr std::uint32_t kJsonChunk = 0x4E4F534A;  // "JSON"
constexpr std::uint32_t kBinChunk = 0x004E4942;   // "BIN\0"
constexpr std::size_t kHeaderLength = 12;
constexpr std::size_t kChunkHeaderLength = 8;

// Rounds up to a multiple of four: 5 gives 8, while 8 and 0 stay as they are.
constexpr std::size_t padded(std::size_t length) { return (length + 3) / 4 * 4; }

void writeWord(OutputSink& out, std::uint32_t word) { out.writeBytes(&word, sizeof word); }

void writePadding(OutputSink& out, std::size_t length, char with) {
  for (std::size_t n = length; n < padded(length); ++n) out.buffer().push_back(with);
}

}  // namespace

std::size_t BinChunk::add(std::size_t length, std::function<void(OutputSink&)> fill) {
  // Taken before length_ grows: pieces of 5 and 8 bytes lie at 0 and 8, and the chunk is 16 long.
  std::size_t offset = length_;
  pieces_.push_back({length, std::move(fill)});
  length_ += padded(length);
  return offset;
}

void BinChunk::write(OutputSink& out) const {
  for (const Piece& piece : pieces_) {
    piece.fill(out);
    // Counted from the declared length, not from what fill wrote; a fill of another size would
    // shift the later pieces off their offsets.
    writePadding(out, piece.length, '\0');
    out.flushIfFull();
  }
}

bool writeGlb(OutputSink& out, const std::string& json, const BinChunk& bin) {
  std::size_t total = kHeaderLength + kChunkHeaderLength + padded(json.size());
  if (bin.length() > 0) total += kChunkHeaderLength + bin.length();
  // The narrowing casts below rely on this bound.
  if (total > UINT32_MAX) return false;
  writeWord(out, kMagic);
  writeWord(out, kVersion);
  writeWord(out, static_cast<std::uint32_t>(total));
  writeWord(out, static_cast<std::uint32_t>(padded(json.size())));
  writeWord(out, kJsonChunk);
  out.write(json);
  writePadding(out, json.size(), ' ');
  if (bin.length() == 0) return true;
  writeWord(out, static_cast<std::uint32_t>(bin.length()));
  writeWord(out, kBinChunk);
  bin.write(out);
  return true;
}

}  // namespace molworld
