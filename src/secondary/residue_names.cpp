/*
 * Classifies residue and atom names by exact, case-sensitive lookup in fixed tables, with one
 * linear search serving all four tests. Backbone atom names are first rewritten with primes, so
 * one entry covers both spellings of a sugar atom.
 */
#include "secondary/residue_names.h"

#include <algorithm>
#include <array>

namespace molworld {
namespace {

// kindByAtoms tests these before it looks at a residue's atoms, so a name added here makes its
// residue water whatever atoms it has.
constexpr std::array<std::string_view, 16> kWaters = {"HOH",  "WAT",  "DOD",  "H2O", "D2O", "TIP",
                                                      "TIP3", "TIP4", "TIP5", "TP3", "T3P", "T4P",
                                                      "T5P",  "SOL",  "SPC",  "SPCE"};

// In an ATOM record one of these names makes a residue an amino acid on its CA alone; without the
// name it needs N and C too.
constexpr std::array<std::string_view, 36> kAminoAcids = {
    "ALA", "ARG", "ASN", "ASP", "CYS", "GLN", "GLU", "GLY", "HIS", "ILE", "LEU", "LYS", "MET", "PHE", "PRO",
    "SER", "THR", "TRP", "TYR", "VAL", "SEC", "PYL", "UNK", "ASX", "GLX",
    // CHARMM and AMBER names of the same residues in other protonation or
    // bonding states.
    "HSD", "HSE", "HSP", "HID", "HIE", "HIP", "CYX", "CYM", "ASH", "GLH", "LYN"};

constexpr std::array<std::string_view, 19> kNucleotides = {"A",   "C",   "G",   "U",   "I",  "N",  "T",
                                                           "DA",  "DC",  "DG",  "DU",  "DI", "DN", "DT",
                                                           "ADE", "CYT", "GUA", "THY", "URA"};

// O1P and its like need entries of their own, since only the star is rewritten: O3* is found as
// O3'.
constexpr std::array<std::string_view, 21> kBackboneAtoms = {"N",   "C",   "O",   "OXT", "OT1", "OT2", "P",
                                                             "OP1", "OP2", "OP3", "O1P", "O2P", "O3P", "O5'",
                                                             "C5'", "C4'", "O4'", "C3'", "O3'", "C2'", "O2'"};

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

bool isWaterName(std::string_view name) { return listed(kWaters, name); }

bool isStandardAminoAcidName(std::string_view name) { return listed(kAminoAcids, name); }

bool isStandardNucleotideName(std::string_view name) { return listed(kNucleotides, name); }

FixedText<4> primedAtomName(std::string_view name) {
  FixedText<4> primed;
  primed.assign(name);
  for (char& c : primed.text) c = c == '*' ? '\'' : c;
  return primed;
}

bool isBackboneAtomName(std::string_view name) { return listed(kBackboneAtoms, primedAtomName(name).view()); }

}  // namespace molworld
