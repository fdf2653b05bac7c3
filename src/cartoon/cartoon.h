#pragma once
// The cartoon of a structure's polymer chains, as closed meshes.
#include <vector>

#include "cartoon/cartoon_input.h"
#include "cartoon/cartoon_mesh.h"
#include "cartoon/cartoon_style.h"

namespace molworld::cartoon {

// Builds the cartoon of the chains: per run of residues (a chain cut at
// every break, at every residue whose guide is not a finite point, and
// where protein turns to nucleic acid) one closed backbone piece, and for
// nucleotides their base pieces. Sizes and counts out of range in the style
// are brought into range (segments even and at least 2, profile points a
// multiple of 4 and at least 8, sizes at least 0.01 A). Pieces come in the
// order of the chains and their residues; throws only std::bad_alloc.
CartoonMesh buildCartoon(const std::vector<CartoonChain>& chains, const CartoonStyle& style = {});

}  // namespace molworld::cartoon
