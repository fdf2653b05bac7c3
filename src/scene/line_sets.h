#pragma once
// WIREFRAME's segments in line sets: six by the classic element of the atom
// a segment starts from (C, N, O, H, S, P), one for each other element that
// has segments (by atomic number), and three by CONECT bond kind (Covalent,
// HydrogenBond, SaltBridge), in this order, the order in which a world lays
// them out.
#include <cstdint>
#include <string>
#include <vector>

#include "molecule/molecule.h"
#include "scene/atom_paint.h"
#include "scene/point.h"
#include "style/style.h"

namespace molworld {

struct Segment {
  Point from, to;
};

struct LineSet {
  std::string name;  // the element's symbol, or the CONECT bond kind
  Rgb color;
  std::vector<Segment> segments;  // in the order the walk found them
};

// The classic six first, the three CONECT sets last: nine when no atom is
// of another element.
using LineSets = std::vector<LineSet>;

// Walks every atom's groups Inferred to Spare, every non-empty slot (0
// names the first atom). A CONECT bond is one full segment in its kind's
// set; a bond by distance (or a half handed on) between two atoms of one element
// is one full segment, between different elements (scene/drawn_element.h)
// the half up to the midpoint, the other half handed to the partner's
// spare slots, to be drawn when the walk reaches it (at once when the
// partner, still to come, has no spare slot left). An atom of an element
// outside the six adds to that element's own set, in its CPK colour; one
// whose letter names no element adds to the set of the segment before it
// (carbon's before any). The spare slots are the walk's own copy: the
// molecule is never changed.
LineSets wireframeLineSets(const Molecule& molecule, const Style& style);

// The same segments by the atoms' paints: one line set per paint, in the
// order of the paints, then the hydrogen bonds and the salt bridges, which
// join no atoms covalently, each in its kind's colour. Every slot that names
// an atom is walked once (by atom, then group, then slot): a bond between
// atoms of one paint is one segment of it, one between two paints a half
// from each atom to the midpoint in the atom's own set. Never changes the
// molecule.
LineSets paintedLineSets(const Molecule& molecule, const Style& style, const AtomPaint& paint);

}  // namespace molworld
