#pragma once
// What colouring by chain, by secondary structure, by B-factor or from N to
// C terminus reads of each residue.
#include <cstdint>
#include <vector>

#include "molecule/molecule.h"
#include "secondary/model_residues.h"
#include "secondary/residue_structure.h"

namespace molworld {

struct ResidueRow {
  std::int32_t firstAtom = 0, endAtom = 0;  // its atoms: [firstAtom, endAtom) of the table
  std::int32_t chain = 0;                   // the chain's index, chains in order of first appearance
  ResidueKind kind = ResidueKind::Ligand;
  SecondaryClass secondary = SecondaryClass::Other;
  // Of CA (amino acid) or P (nucleotide), else the mean over the atoms of
  // its kept conformer.
  float bFactor = 0;
  // Its place among its chain's polymer residues: 0 at the first, 1 at the
  // last (0 for a chain of one); 0 for ligands and water.
  float place = 0;
};

// One row per residue of model, in its order (a residue's key is its row).
// Never throws but std::bad_alloc.
std::vector<ResidueRow> residueTable(const Molecule& molecule, const ModelResidues& model,
                                     const std::vector<ResidueStructure>& structure);

// The row whose residue holds the atom of that index; -1 for an index
// outside the table's atoms.
std::int32_t residueOfAtom(const std::vector<ResidueRow>& table, std::int32_t atom);

}  // namespace molworld
