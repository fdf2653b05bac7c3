#pragma once
// Atoms as spheres: one per atom in table order, each of its element's kind.
#include <string>
#include <vector>

#include "molecule/molecule.h"
#include "scene/point.h"
#include "style/style.h"

namespace molworld {

// The sphere shared by every atom of one element.
struct SphereKind {
  std::string name;  // the element's symbol in its usual case: "C", "Zn"
  Appearance appearance;
  float radius;
};

struct PlacedSphere {
  Point centre;
  int kind;  // index into SphereSet::kinds; kNoSphere: the atom is drawn as nothing
};

constexpr int kNoSphere = -1;

struct SphereSet {
  // By ClassicElement, then every other element in the order of its first atom.
  std::vector<SphereKind> kinds;
  std::vector<PlacedSphere> spheres;  // by atom, in table order
};

// The radius of the spheres of one set.
struct SphereRadius {
  // One radius for every element; 0: each element's own SPACEFILL radius
  // (the six classic ones their own, every other element its covalent radius).
  float everyElement = 0;
};

// One entry per atom, drawn as its element (scene/drawn_element.h): a
// classic element with the style's colour or image, any other in its CPK
// colour; an atom whose letter names no element is placed with kNoSphere.
// Never changes the molecule.
SphereSet atomSpheres(const Molecule& molecule, const Style& style, SphereRadius radius);

}  // namespace molworld
