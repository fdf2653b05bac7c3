#pragma once
// Bonds inferred from inter-atomic distances and covalent radii, stored in
// group 0 (Inferred) of the lower-index atom of each pair.
#include <span>

#include "molecule/atom.h"

namespace molworld {

// The covalent radius of an element letter (C, N, O, P, S); 0 for every
// other letter, H included: such atoms never bond by distance.
float covalentRadius(char element);

// Fills group 0 of every atom with its partners of higher index in
// increasing order, the first eight kept. A pair bonds when the distance
// (in double from the float coordinates, then rounded to float) is at most
// the sum of the two radii; NaN and infinite coordinates never bond, nor do
// two atoms of different alternate conformers (both altLoc not blank and
// unequal).
// Searches a grid of cells sorted by key: memory grows with the atoms, never
// with the volume they span.
void inferBonds(std::span<Atom> atoms);

// The same result by testing every pair: n(n - 1) / 2 distances. The
// reference that the grid search is checked and measured against.
void inferBondsAllPairs(std::span<Atom> atoms);

}  // namespace molworld
