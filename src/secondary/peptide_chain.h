#pragma once
// The residues the assignment works on: those with all four main-chain
// atoms, in file order, each with its amide hydrogen placed and the
// unbroken stretch of chain it lies in.
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "secondary/backbone.h"

namespace molworld {

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
// Summed in x, y, z order in float: the bond energies round to 0.001 kcal/mol
// and are cut off at -0.5, so a different rounding of a distance could move a
// bond across the cut-off.
inline float distance(Vec3 a, Vec3 b) {
  Vec3 d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

struct Peptide {
  Vec3 n, ca, c, o, h;
  std::int32_t input = 0;    // index in the caller's residue list
  std::int32_t segment = 0;  // equal for residues of one chain with no C-N gap between them
  bool proline = false;      // no amide hydrogen, never a donor
};

// The complete residues of residues, in their order. A residue with a
// missing or non-finite main-chain atom is left out; it never joins two
// segments, since the C-N test across it fails or the chain changes.
std::vector<Peptide> peptideChain(std::span<const BackboneResidue> residues);

// True when residues a and b (a <= b, indices in the chain) lie in one
// unbroken stretch.
inline bool unbroken(const std::vector<Peptide>& chain, std::size_t a, std::size_t b) {
  return chain[a].segment == chain[b].segment;
}

}  // namespace molworld
