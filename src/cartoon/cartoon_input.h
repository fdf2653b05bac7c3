#pragma once
// What the cartoon is built from: per chain, its residues in order, each
// reduced to the few atoms the backbone trace and the bases need. Plain
// types only, so any reader can fill them.
#include <cstdint>
#include <optional>
#include <vector>

#include "cartoon/vec3.h"

namespace molworld::cartoon {

enum class SecondaryClass : std::uint8_t { Loop, Helix, Strand };

// The atoms of one nucleotide's base that its stick and slab are made from.
struct BaseAtoms {
  // The sugar atom the stick leaves the backbone beside (C4' or C1').
  std::optional<Vec3> anchor;
  // Where the stick ends: the pairing edge of the base (N1 of a purine, N3
  // of a pyrimidine).
  std::optional<Vec3> tip;
  // The six-membered ring in ring order (N1 C2 N3 C4 C5 C6), and for a
  // purine the three atoms the five-membered ring adds to its C4-C5 edge
  // (N7 C8 N9); empty when the atoms are not all there.
  std::vector<Vec3> sixRing;
  std::vector<Vec3> fiveRing;
};

struct CartoonResidue {
  // CA of an amino acid, P of a nucleotide: the spline passes through it.
  Vec3 guide;
  // What turns the ribbon about the spline: the carbonyl O of an amino acid
  // (the ribbon lies in the peptide plane), for a nucleotide any backbone
  // atom beside the spline (C4', OP1). Absent: the frame follows the bend
  // of the trace.
  std::optional<Vec3> orient;
  SecondaryClass secondary = SecondaryClass::Loop;
  bool nucleic = false;
  // A gap before this residue (missing residues, or guides too far apart):
  // the trace ends before it and starts again at it.
  bool breakBefore = false;
  BaseAtoms base;  // nucleotides only
  // Copied to every vertex made for this residue; the caller's colour key.
  std::int32_t key = 0;
};

struct CartoonChain {
  std::vector<CartoonResidue> residues;
};

}  // namespace molworld::cartoon
