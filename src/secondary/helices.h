#pragma once
// Helices, turns and bends of the DSSP method, and polyproline II stretches.
#include <vector>

#include "secondary/backbone_angles.h"
#include "secondary/hbonds.h"
#include "secondary/secondary_code.h"

namespace molworld {

// Writes the helix codes over codes (one per residue of chain, holding the
// ladders' E and B): H wherever two 4-turns start in a row, over anything;
// G for two 3-turns on residues still Loop or G; I for two 5-turns on
// residues that are Loop, I or H. Then a Loop residue inside a turn becomes
// T, else S where the chain bends by more than 70 degrees.
void assignHelices(const std::vector<Peptide>& chain, const std::vector<DonorBonds>& bonds,
                   const std::vector<BackboneAngles>& angles, std::vector<SecondaryCode>& codes);

// Marks P on Loop residues of every run of three with phi within 29
// degrees of -75 and psi within 29 degrees of 145; never changes another code.
void assignPolyproline(const std::vector<BackboneAngles>& angles, std::vector<SecondaryCode>& codes);

}  // namespace molworld
