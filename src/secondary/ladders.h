#pragma once
// Beta bridges, joined into ladders: the E and B of the DSSP method.
#include <vector>

#include "secondary/hbonds.h"
#include "secondary/secondary_code.h"

namespace molworld {

// Marks with Strand every residue of a ladder of two or more bridges (and
// the bulge residues inside it) and with Bridge the two residues of a lone
// bridge, where codes (one per residue of chain) holds no Strand already.
// Never changes a code to anything else.
void assignLadders(const std::vector<Peptide>& chain, const std::vector<DonorBonds>& bonds,
                   std::vector<SecondaryCode>& codes);

}  // namespace molworld
