#pragma once
// Atoms as spheres: one per atom in table order, each of the kind its
// element and its paint make.
#include <string>
#include <vector>

#include "molecule/molecule.h"
#include "scene/atom_paint.h"
#include "scene/point.h"
#include "style/style.h"

namespace molworld {

// The sphere shared by every atom of one element in its own colour, or of
// one paint and radius.
struct SphereKind {
  // The element's symbol in its usual case ("C", "Zn") in its own colour;
  // in another paint the symbol of its first atom and the paint's name
  // ("C_chain2"), or the paint's name alone where every element has one
  // radius ("chain2").
  std::string name;
  Appearance appearance;
  float radius;
};

struct PlacedSphere {
  Point centre;
  int kind;  // index into SphereSet::kinds; kNoSphere: the atom is drawn as nothing
};

constexpr int kNoSphere = -1;

struct SphereSet {
  std::vector<SphereKind> kinds;      // in the order of their first atom
  std::vector<PlacedSphere> spheres;  // by atom, in table order
};

// The radius of the spheres of one set.
struct SphereRadius {
  // One radius for every element; 0: each element's own, below.
  float everyElement = 0;
  // Each element's van der Waals radius; else its classic SPACEFILL radius
  // (the six classic ones their own, every other element its covalent radius).
  bool vanDerWaals = false;
};

// One entry per atom, drawn as its element (scene/drawn_element.h) in its
// paint; an atom whose letter names no element is placed with kNoSphere.
// Never changes the molecule.
SphereSet atomSpheres(const Molecule& molecule, const AtomPaint& paint, SphereRadius radius);

// The same with the atoms painted as the style says.
SphereSet atomSpheres(const Molecule& molecule, const Style& style, SphereRadius radius);

}  // namespace molworld
