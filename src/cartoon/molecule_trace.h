#pragma once
// The cartoon's input read from a molecule: the trace of its polymer
// chains, the atoms drawn as ball and stick beside it, and the table of
// residues that its colours are read from. The one part of the cartoon
// that knows the molecule.
#include <cstdint>
#include <vector>

#include "cartoon/cartoon_input.h"
#include "molecule/molecule.h"
#include "secondary/residue_table.h"

namespace molworld::cartoon {

struct BesideAtom {
  std::int32_t atom = 0;  // its index in the molecule's table
  std::int32_t key = 0;   // its residue's row in the residue table
};

struct MoleculeTrace {
  // The chains with polymer residues, in order of first appearance; each
  // residue's key is its row in residues.
  std::vector<CartoonChain> chains;
  // What a reader of cartoons expects to see beside them, in table order:
  // every atom of ligands, ions and metals (hydrogens where the file has
  // them); of a residue the file marks HETATM inside a chain (MSE, SEP, a
  // modified base) its heavy atoms off the backbone, from CA or C1' where
  // they join the trace, so the modification shows. Never water, fragments
  // of residues, or the side chains of standard residues.
  std::vector<BesideAtom> beside;
  // One row per residue of the table, water and ligands included.
  std::vector<ResidueRow> residues;
  // By row: the atom the trace passes through (guides, below); kNoAtom for
  // a residue the trace leaves out.
  std::vector<std::int32_t> guides;
};

// The molecule's residues (secondary/model_residues.h) as the cartoon draws
// them. Guides are CA, and P (else O5', C5', C4': the first nucleotide of a
// strand has no P); the orienting atoms O and C4'. A residue breaks its
// chain where it is not bonded to the one before (peptide C-N or O3'-P
// over 2.5 A), where the kind changes, and, where an atom of that bond is
// missing, where the guides lie more than 4.5 A (8 A for nucleotides)
// apart. Throws only std::bad_alloc.
MoleculeTrace traceMolecule(const Molecule& molecule);

}  // namespace molworld::cartoon
