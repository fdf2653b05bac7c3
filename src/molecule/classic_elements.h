#pragma once
// The six elements that the worlds draw by their letter: C, N, O, H, P, S.
// Their facts stand here once; each display mode keeps its own order of
// them (the sphere flags, the line sets, the surface groups).
#include <array>
#include <cstdint>

namespace molworld {

// An index into kClassicElements, in the table's order.
enum ClassicElement : int { Carbon, Nitrogen, Oxygen, Hydrogen, Phosphorus, Sulfur };

constexpr int kClassicElementCount = 6;
constexpr int kNoClassicElement = -1;

struct ClassicElementFacts {
  char letter;         // the element letter, upper case
  const char* name;    // the DEF name of its sphere: the letter itself
  float sphereRadius;  // SPACEFILL sphere and surface sphere
  float bondRadius;    // covalent radius of the distance test; 0: never bonds by distance
  int atomicNumber;    // the element's row in element.h
};

// Hydrogen bonds by distance to nothing: its radius is the sphere's alone.
constexpr std::array<ClassicElementFacts, kClassicElementCount> kClassicElements = {{
    {'C', "C", 0.91f, 0.91f, 6},
    {'N', "N", 0.75f, 0.75f, 7},
    {'O', "O", 0.65f, 0.65f, 8},
    {'H', "H", 0.79f, 0.0f, 1},
    {'P', "P", 1.23f, 1.23f, 15},
    {'S', "S", 1.09f, 1.09f, 16},
}};

namespace detail {
constexpr std::array<std::int8_t, 256> classicByLetter() {
  std::array<std::int8_t, 256> table{};
  for (auto& entry : table) entry = kNoClassicElement;
  for (int e = 0; e < kClassicElementCount; ++e)
    table[static_cast<unsigned char>(kClassicElements[e].letter)] = static_cast<std::int8_t>(e);
  return table;
}
inline constexpr std::array<std::int8_t, 256> kClassicByLetter = classicByLetter();
}  // namespace detail

// The ClassicElement of an element letter, compared exactly (upper case
// only); kNoClassicElement for every other byte.
constexpr int classicElementOf(char letter) {
  return detail::kClassicByLetter[static_cast<unsigned char>(letter)];
}

}  // namespace molworld
