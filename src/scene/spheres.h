#pragma once
// Atoms as spheres: one per atom in table order, each of its element's kind.
#include <vector>

#include "molecule/molecule.h"
#include "scene/point.h"
#include "style/style.h"

namespace molworld {

// The sphere shared by every atom of one element.
struct SphereKind {
  const char* name;  // the element letter, as the element table names it
  Appearance appearance;
  float radius;
};

struct PlacedSphere {
  Point centre;
  int kind;  // index into SphereSet::kinds; kNoSphere: the atom is drawn as nothing
};

constexpr int kNoSphere = -1;

struct SphereSet {
  std::vector<SphereKind> kinds;      // by ClassicElement
  std::vector<PlacedSphere> spheres;  // by atom, in table order
};

// The radius of the spheres of one set.
struct SphereRadius {
  // One radius for every element; 0: each element's own SPACEFILL radius.
  float everyElement = 0;
};

// One entry per atom: atoms whose letter is none of C, N, O, H, P, S are
// placed with kNoSphere. Never changes the molecule.
SphereSet atomSpheres(const Molecule& molecule, const Style& style, SphereRadius radius);

}  // namespace molworld
