#pragma once
// A GLB file taken apart for tests: its JSON and its binary chunk, and the
// elements an accessor reads.
#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <vector>

namespace molworld::testing {

struct GlbParts {
  nlohmann::json json;
  std::string bin;
  std::string problem;  // empty when the container is whole
};

// Checks the header and the chunk layout (lengths, order, padding) and
// parses the JSON.
GlbParts readGlb(const std::string& bytes);

// The VEC3 float elements of an accessor.
std::vector<std::array<float, 3>> vec3Elements(const GlbParts& glb, int accessor);
// The SCALAR unsigned elements of an index accessor (16 or 32 bits).
std::vector<std::uint32_t> indexElements(const GlbParts& glb, int accessor);

}  // namespace molworld::testing
