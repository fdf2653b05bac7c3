#pragma once
// What names alone say: of a residue, water or a standard amino acid or
// nucleotide; of an atom, whether it is part of the chain's backbone.
// Everything else about a residue is told by its atoms.
#include <string_view>

#include "molecule/atom.h"

namespace molworld {

// True for the names files give water: HOH, WAT, DOD, H2O, and the water
// models of simulation packages (TIP3, SPC, SOL ...). Never true for ions.
bool isWaterName(std::string_view name);

// True for the 20 amino acids, SEC, PYL, UNK, ASX, GLX and the names
// simulation packages give their protonation states (HSD, HIE, CYX ...).
bool isStandardAminoAcidName(std::string_view name);

// True for A, C, G, U, I, N, T and their deoxy forms (DA ... DN), and the
// old three-letter names (ADE, CYT, GUA, THY, URA).
bool isStandardNucleotideName(std::string_view name);

// The atom name with '*' written as a prime: the sugar atoms of older files
// (O3*) under their present names (O3').
FixedText<4> primedAtomName(std::string_view name);

// True for the atoms of an amino acid's main chain other than CA (N, C, O,
// OXT, and CHARMM's OT1, OT2) and for those of a nucleotide's sugar-phosphate backbone other than
// C1' (P, OP1, OP2, OP3, O5', C5', C4', O4', C3', O3', C2', O2'), under
// their old names too (O1P, O3*).
bool isBackboneAtomName(std::string_view name);

}  // namespace molworld
