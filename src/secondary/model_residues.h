#pragma once
// The residues of a molecule's atom table told apart: the amino acids and
// nucleotides of its polymer chains, ligands (ions and metals among them)
// and water; for each, the few atoms that its trace, its secondary
// structure and its base are read from.
#include <array>
#include <cstdint>
#include <vector>

#include "molecule/molecule.h"
#include "secondary/backbone.h"

namespace molworld {

enum class ResidueKind : std::uint8_t {
  AminoAcid,
  Nucleotide,
  // A standard residue in an ATOM record with too few atoms to be traced
  // (a chain's last residue modelled as its N alone): part of its chain,
  // never drawn as a ligand.
  Fragment,
  Ligand,
  Water,
};

// The named atoms a residue keeps the index of. Files that write the prime
// of a sugar atom as '*' (O3*) name the same atoms.
// clang-format off
enum class MainAtom : std::uint8_t {
  N, CA, C, O,                                              // amino acid main chain
  P, O5Prime, C5Prime, C4Prime, C3Prime, O3Prime, C1Prime,  // nucleotide backbone
  N1, C2, N3, C4, C5, C6, N7, C8, N9,                       // base rings
  Count
};
// clang-format on

constexpr std::size_t kMainAtoms = static_cast<std::size_t>(MainAtom::Count);
constexpr std::int32_t kNoAtom = -1;

// One residue: a run of atoms of the table that share chain, number and
// insertion code (and name, where the atoms belong to every conformer).
struct Residue {
  std::int32_t firstAtom = 0, endAtom = 0;  // the run is [firstAtom, endAtom)
  // The conformer kept beside the atoms of every conformer: the first
  // altLoc that an atom of the residue gives; ' ' while none does.
  char conformer = ' ';
  ResidueKind kind = ResidueKind::Ligand;
  bool hetatm = false;     // its first atom is a HETATM record
  std::int32_t chain = 0;  // its index in ModelResidues::chains
  // The first atom of the kept conformer of each name; kNoAtom where none.
  std::array<std::int32_t, kMainAtoms> main;

  Residue() { main.fill(kNoAtom); }
  std::int32_t atom(MainAtom name) const { return main[static_cast<std::size_t>(name)]; }
  bool has(MainAtom name) const { return atom(name) != kNoAtom; }
  // True for an atom of the residue's first conformer (or of every one).
  bool keeps(const Atom& a) const { return a.altLoc == ' ' || a.altLoc == conformer; }
  bool polymer() const { return kind == ResidueKind::AminoAcid || kind == ResidueKind::Nucleotide; }
};

struct ResidueChain {
  FixedText<4> id;
  // Its amino acids and nucleotides (indices in ModelResidues::residues),
  // in file order; empty for a chain of ligands or water only.
  std::vector<std::int32_t> polymer;
};

struct ModelResidues {
  std::vector<Residue> residues;     // every residue of the table, in its order
  std::vector<ResidueChain> chains;  // every chain id, in order of first appearance
};

// The residues of the molecule's atom table (its first model). An amino
// acid has CA with N and C (or, in an ATOM record, a standard name:
// CA-only traces); a nucleotide has C4' and C3' with P or O5' (or, in an
// ATOM record, a standard name and P or C4'). A HETATM residue of that kind
// (MSE, a modified base) is part of its chain only when it is bonded to the
// residue before or after it there; otherwise, like every other residue
// that is neither water by its name nor a fragment, it is a ligand. Throws
// only std::bad_alloc.
ModelResidues modelResidues(const Molecule& molecule);

// True when after follows before in a chain: before's C lies within 2.5 A
// of after's N (O3' of P for nucleotides), the limit past which the
// secondary structure assignment also breaks a chain. False for residues
// of different kinds or without those atoms.
bool linked(const Molecule& molecule, const Residue& before, const Residue& after);

// The residue's chain, number and insertion code, as its first atom gives them.
ResidueId residueId(const Molecule& molecule, const Residue& residue);

// The polymer residues, chain after chain, each with its N, CA, C and O
// (none for a nucleotide), as the secondary structure assignment reads them.
std::vector<BackboneResidue> backboneResidues(const Molecule& molecule, const ModelResidues& model);

}  // namespace molworld
