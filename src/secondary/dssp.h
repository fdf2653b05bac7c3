#pragma once
// Secondary structure from main-chain geometry by the DSSP method.
#include <span>
#include <vector>

#include "secondary/backbone.h"
#include "secondary/secondary_code.h"

namespace molworld {

// One code per residue of residues, in their order (residues of every
// chain of one model, in file order): H, G, I, E, B, T, S, P or Loop as
// mkdssp 4 assigns them. A residue without all four of N, CA, C and O is
// Loop and breaks its chain; so does a C-N distance over 2.5 A. Never
// throws for any coordinates, NaN and infinite ones included.
std::vector<SecondaryCode> assignSecondaryStructure(std::span<const BackboneResidue> residues);

}  // namespace molworld
