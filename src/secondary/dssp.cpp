// The DSSP method of W. Kabsch and C. Sander, "Dictionary of protein
// secondary structure: pattern recognition of hydrogen-bonded and
// geometrical features", Biopolymers 22 (1983) 2577-2637, in the variant
// of mkdssp 4 (M. L. Hekkelman, PDB-REDO), which adds the polyproline II
// helix and gives the pi helix priority over the alpha helix.
#include "secondary/dssp.h"

#include "secondary/backbone_angles.h"
#include "secondary/helices.h"
#include "secondary/ladders.h"

namespace molworld {

std::vector<SecondaryCode> assignSecondaryStructure(std::span<const BackboneResidue> residues) {
  std::vector<Peptide> chain = peptideChain(residues);
  std::vector<DonorBonds> bonds = findHBonds(chain);
  std::vector<BackboneAngles> angles = backboneAngles(chain);
  std::vector<SecondaryCode> codes(chain.size(), SecondaryCode::Loop);
  assignLadders(chain, bonds, codes);
  assignHelices(chain, bonds, angles, codes);
  assignPolyproline(angles, codes);

  std::vector<SecondaryCode> byResidue(residues.size(), SecondaryCode::Loop);
  for (std::size_t i = 0; i < chain.size(); ++i) byResidue[std::size_t(chain[i].input)] = codes[i];
  return byResidue;
}

}  // namespace molworld
