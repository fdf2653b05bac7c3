#pragma once
// The colour each atom of a world is drawn in: that of its element, chain,
// secondary structure, B-factor or place from the N to the C terminus, as
// the style's scheme and look say. Atoms of one colour share one paint, so
// that a world names each colour once and its shapes share it.
#include <cstdint>
#include <string>
#include <vector>

#include "molecule/molecule.h"
#include "secondary/residue_table.h"
#include "style/style.h"

namespace molworld {

struct Paint {
  // A name a VRML DEF may carry: the element's symbol ("C", "Zn"; "unknown"
  // for an atom of no element) for an element's colour, else the scheme's
  // word and step ("chain1", "helix", "bfactor41", "rainbow0").
  std::string name;
  Appearance appearance;
  bool ofElement;  // the colour (or image) of the atom's element
};

struct AtomPaint {
  std::vector<Paint> paints;         // in the order of their first atom
  std::vector<std::int32_t> ofAtom;  // by atom: its index in paints
};

// B-factor and rainbow colours come in this many steps, 0/64 to 64/64 of
// the way (the middle one white): neighbours look alike to the eye, and the
// atoms of one step share their shapes.
constexpr int kColourSteps = 65;

// The scheme in force: the style's, else colouring by element.
ColourScheme schemeOf(const Style& style);

// True when the world is coloured by element in the classic look: each
// mode then draws as it always has, bonds in their kind's colours.
bool classicColouring(const Style& style);

// The molecule's residue table, each residue's secondary structure filled
// in only when withStructure (every residue Other without). Throws only
// std::bad_alloc.
std::vector<ResidueRow> residueRows(const Molecule& molecule, bool withStructure);

// The residue table the style's scheme reads: empty for element and
// B-factor colouring, with the secondary structure for that scheme only.
std::vector<ResidueRow> residueRowsFor(const Molecule& molecule, const Style& style);

// Every atom's paint. residues is residueRowsFor's table (or a fuller one).
// Chains are coloured by PyMOL's chain cycle; secondary structure helix red,
// strand yellow, the rest (ligands and water too) green; B-factors
// blue-white-red over the range of the atoms that counted marks (every atom
// when counted is empty); the rainbow runs from blue at each chain's first
// polymer residue to red at its last, ligands and water in their element's
// colour. An element's colour is the classic look's for C, N, O, H, P and S
// (the style's, with its image) and Jmol's CPK colour for every other
// element and, in the standard look, for the six too (their images kept).
// Never changes the molecule.
AtomPaint paintAtoms(const Molecule& molecule, const Style& style, const std::vector<ResidueRow>& residues,
                     const std::vector<bool>& counted = {});

}  // namespace molworld
