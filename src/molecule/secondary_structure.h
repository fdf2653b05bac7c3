#pragma once
// The secondary structure a file states (PDB HELIX and SHEET records, mmCIF
// _struct_conf helices and _struct_sheet_range strands): ranges of residues,
// named as their atoms name them. Kept to C++17: the mmCIF reader uses it.
#include <cstdint>

#include "molecule/atom.h"

namespace molworld {

// A residue as its atoms name it: chain, residue number, insertion code.
struct ResidueId {
  FixedText<4> chain;
  std::int32_t number = 0;
  char insertionCode = ' ';
};

enum class SecondaryKind : std::uint8_t { Helix, Strand };

struct SecondaryRange {
  SecondaryKind kind = SecondaryKind::Helix;
  // Of a helix, its PDB class (1 right-handed alpha, 5 3-10 ...); 0 for a
  // strand and where the file gives none.
  std::uint8_t helixClass = 0;
  ResidueId first, last;
};

}  // namespace molworld
