#pragma once
// Bonds inferred from inter-atomic distances and covalent radii, stored in
// group 0 (Inferred) of the lower-index atom of each pair.
#include <span>

#include "molecule/atom.h"

namespace molworld {

// The radius with which an atom bonds by distance: for the element letters
// C, N, O, P and S their classic radii (0.91, 0.75, 0.65, 1.23, 1.09); for
// an atom of another element that bonds by distance (Se, the halogens, B,
// Si, As ...; see element.h) its covalent radius. 0 for H, for metals and
// for atoms of no element: such atoms never bond by distance.
float bondRadius(const Atom& atom);

// Fills group 0 of every atom with its partners of higher index in
// increasing order, the first eight kept. A pair bonds when the distance
// (in double from the float coordinates, then rounded to float) is at most
// the sum of the two radii; NaN and infinite coordinates never bond, nor do
// two atoms of different alternate conformers (both altLoc not blank and
// unequal).
// Searches a grid of cells sorted by key: memory grows with the atoms, never
// with the volume they span, and the time by about eight distance tests an
// atom however they cluster (a million atoms at one point take a million
// searches of eight, not 5e11 pairs).
void inferBonds(std::span<Atom> atoms);

// The same result by testing every pair: n(n - 1) / 2 distances. The
// reference that the grid search is checked and measured against.
void inferBondsAllPairs(std::span<Atom> atoms);

}  // namespace molworld
