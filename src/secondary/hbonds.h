#pragma once
// Main-chain hydrogen bonds by Kabsch and Sander's electrostatic energy.
#include <cstdint>
#include <vector>

#include "secondary/peptide_chain.h"

namespace molworld {

struct HBond {
  std::int32_t acceptor = -1;  // index in the chain; -1 for none
  double energy = 0;           // kcal/mol
};

// The two lowest-energy acceptors of one donor's N-H, lowest first. Only
// these two count as bonds, as in DSSP: a third, weaker one is forgotten.
struct DonorBonds {
  HBond best[2];
};

// E = 0.084 * 332 * (1/rON + 1/rCH - 1/rOH - 1/rCN) kcal/mol for donor's N-H
// and acceptor's C=O, rounded to 0.001 and never below -9.9 (also the value
// when two atoms are closer than 0.5 A); 0 when the donor is a proline.
double hbondEnergy(const Peptide& donor, const Peptide& acceptor);

// For every residue of chain, its two best acceptors among the residues
// whose CA lies within 9 A of its own, found through a grid of CA cells.
// The C=O of the residue just before a donor is never its acceptor.
std::vector<DonorBonds> findHBonds(const std::vector<Peptide>& chain);

// The same result by testing every pair: the reference the grid is checked against.
std::vector<DonorBonds> findHBondsAllPairs(const std::vector<Peptide>& chain);

// True when donor's N-H is bonded to acceptor's C=O: acceptor is one of the
// donor's two best and its energy is below -0.5 kcal/mol.
inline bool bonded(const std::vector<DonorBonds>& bonds, std::size_t donor, std::size_t acceptor) {
  for (const HBond& b : bonds[donor].best)
    if (b.acceptor == static_cast<std::int32_t>(acceptor) && b.energy < -0.5) return true;
  return false;
}

}  // namespace molworld
