#pragma once
// WIREFRAME's segments in nine line sets: six by the element of the atom a
// segment starts from (C, N, O, H, S, P) and three by CONECT bond kind
// (Covalent, HydrogenBond, SaltBridge). The set number is also the order
// in which a world lays them out.
#include <array>
#include <cstdint>
#include <vector>

#include "molecule/molecule.h"
#include "scene/point.h"
#include "style/style.h"

namespace molworld {

constexpr int kLineSetCount = 9;

struct Segment {
  Point from, to;
};

struct LineSet {
  const char* name;  // the element letter, or the CONECT bond kind
  Rgb color;
  std::vector<Segment> segments;  // in the order the walk found them
};

using LineSets = std::array<LineSet, kLineSetCount>;

// Walks every atom's groups Inferred to Spare, every non-empty slot (0
// names the first atom). A CONECT bond is one full segment in set 6-8; a
// bond by distance (or a half handed on) between two atoms of one letter
// is one full segment, between different letters the half up to the
// midpoint, the other half handed to the partner's spare slots, to be
// drawn when the walk reaches it (at once when the partner, still to come,
// has no spare slot left). An atom whose letter is none of the six adds to
// the set of the segment before it (carbon's before any). The spare slots
// are the walk's own copy: the molecule is never changed.
LineSets wireframeLineSets(const Molecule& molecule, const Style& style);

}  // namespace molworld
