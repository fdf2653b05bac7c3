/*
 * Splits a GLB byte string into its JSON and binary chunk, then copies typed elements out of that
 * chunk. readGlb walks the container front to back and returns at the first check that fails, with
 * empty parts and the reason in problem. The element readers go from accessor to buffer view
 * through readingOf and index glb.bin directly, so they expect parts whose problem is empty and an
 * accessor that lies within the chunk.
 */
#include "support/glb_reader.h"

#include <cstdint>
#include <cstring>

namespace molworld::testing {
namespace {

// Copies in the host's byte order, which suits GLB's little-endian words on a little-endian
// machine. A word that would pass the end reads as 0, so a chunk header cut short fails the type
// comparison.
std::uint32_t word(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  if (at + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

// The bytes an accessor reads: its view's offset plus its own, the view's stride.
struct Reading {
  std::size_t offset, stride;
  std::size_t count;
};

Reading readingOf(const GlbParts& glb, int accessor, std::size_t elementSize) {
  const auto& a = glb.json["accessors"][accessor];
  const auto& view = glb.json["bufferViews"][a["bufferView"].get<int>()];
  // Absent offsets count as 0 and an absent stride means tightly packed elements. With a view
  // offset of 100, an accessor offset of 12 and a stride of 24, element 2 starts at 100 + 12 + 48
  // = 160.
  return {view.value("byteOffset", std::size_t{0}) + a.value("byteOffset", std::size_t{0}),
          view.value("byteStride", elementSize), a["count"].get<std::size_t>()};
}

}  // namespace

GlbParts readGlb(const std::string& bytes) {
  GlbParts parts;
  // 20 bytes are the 12 of the file header plus the first chunk's length and type.
  if (bytes.size() < 20 || word(bytes, 0) != 0x46546C67 || word(bytes, 4) != 2)
    return {{}, {}, "no GLB 2 header"};
  if (word(bytes, 8) != bytes.size()) return {{}, {}, "header length is not the file's"};
  std::uint32_t jsonLength = word(bytes, 12);
  if (word(bytes, 16) != 0x4E4F534A || jsonLength % 4 != 0 || 20 + jsonLength > bytes.size())
    return {{}, {}, "no JSON chunk first"};
  // The false turns exceptions off, so bad JSON comes back as a discarded value for the next line
  // to test.
  parts.json = nlohmann::json::parse(bytes.substr(20, jsonLength), nullptr, false);
  if (parts.json.is_discarded()) return {{}, {}, "the JSON chunk does not parse"};
  std::size_t at = 20 + jsonLength;
  // A container may end after its JSON; bin then stays empty and problem too.
  if (at == bytes.size()) return parts;
  std::uint32_t binLength = word(bytes, at);
  // Equality makes the chunk end the file: with its header at 120 and a length of 36, the size
  // must be 164.
  if (word(bytes, at + 4) != 0x004E4942 || binLength % 4 != 0 || at + 8 + binLength != bytes.size())
    return {{}, {}, "no BIN chunk second and last"};
  parts.bin = bytes.substr(at + 8, binLength);
  return parts;
}

std::vector<std::array<float, 3>> vec3Elements(const GlbParts& glb, int accessor) {
  Reading r = readingOf(glb, accessor, 12);
  std::vector<std::array<float, 3>> elements(r.count);
  // memcpy because the chunk's bytes need not be aligned for float.
  for (std::size_t i = 0; i < r.count; ++i) std::memcpy(elements[i].data(), glb.bin.data() + r.offset + i * r.stride, 12);
  return elements;
}

std::vector<std::uint32_t> indexElements(const GlbParts& glb, int accessor) {
  // Only this component type is read as two bytes; whatever else the accessor declares is read as
  // four.
  bool shorts = glb.json["accessors"][accessor]["componentType"] == 5123;
  Reading r = readingOf(glb, accessor, shorts ? 2 : 4);
  std::vector<std::uint32_t> elements(r.count);
  for (std::size_t i = 0; i < r.count; ++i) {
    if (shorts) {
      std::uint16_t v;
      std::memcpy(&v, glb.bin.data() + r.offset + i * r.stride, 2);
      elements[i] = v;
    } else {
      std::memcpy(&elements[i], glb.bin.data() + r.offset + i * r.stride, 4);
    }
  }
  return elements;
}

}  // namespace molworld::testing
