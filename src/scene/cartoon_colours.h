#pragma once
// The colour of each residue of a cartoon under a colour scheme.
#include <vector>

#include "cartoon/molecule_trace.h"
#include "molecule/molecule.h"
#include "style/style.h"

namespace molworld {

// One colour per row of the trace's residue table: by chain (PyMOL's
// cycle), by secondary structure, by B-factor (blue-white-red over the
// range of the traced residues' own B-factors), from the N to the C terminus
// of each chain, or by element (the colour of the residue's guide atom, CA
// or P, in the style's look; a guide whose letter names no element takes
// carbon's). Rows off the trace get the colour the scheme gives them too;
// nothing is drawn in it. Never changes the trace.
std::vector<Rgb> residueColours(const cartoon::MoleculeTrace& trace, const Molecule& molecule, const Style& style,
                                ColourScheme scheme);

}  // namespace molworld
