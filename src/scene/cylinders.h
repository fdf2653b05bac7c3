#pragma once
// Bonds as cylinders between two atom centres: one per stored bond of the
// groups Inferred to SaltBridge, in the colour of its kind or of its atoms.
#include <cstdint>
#include <string>
#include <vector>

#include "molecule/molecule.h"
#include "scene/atom_paint.h"
#include "scene/point.h"
#include "style/style.h"

namespace molworld {

// What a format may call each drawn bond kind, by BondKind.
constexpr const char* kBondKindNames[kDrawnBondKinds] = {"inferred bond", "covalent bond", "hydrogen bond",
                                                         "salt bridge"};

// The cylinder of one bond kind. Open at both ends: the spheres of a
// ball-and-stick world cover them.
struct CylinderKind {
  std::string name;
  Appearance appearance;
  float radius;
};

// A cylinder along its local y axis, of the given height, turned by
// rotation and centred at centre.
struct PlacedCylinder {
  Point centre;
  float height;
  AxisAngle rotation;
  int kind;  // index into CylinderSet::kinds: the BondKind
};

struct CylinderSet {
  // By BondKind, Inferred to SaltBridge; in a painted set, its kinds in the
  // order of their first cylinder.
  std::vector<CylinderKind> kinds;
  std::vector<PlacedCylinder> cylinders;
  // Each kind's name is one a VRML DEF may carry, and a format may draw
  // every cylinder of a kind as one shape of unit height stretched to its own.
  bool painted = false;
};

constexpr float kBondRadius = 0.1f;

// The cylinder from a to b. Its height is their distance; its rotation
// takes the local y axis along half the bond, seen from the centre, on the
// side of the end whose x is not the larger: about an axis in the
// horizontal plane whose x component is 1 or -1 (or about z when the bond
// has no z extent). Two atoms at one place give height 0 and angle 0,
// without a division by zero.
PlacedCylinder placeCylinder(const Atom& a, const Atom& b, int kind);
PlacedCylinder placeCylinder(const Point& a, const Point& b, int kind);

// The bonds by atom, then group, then slot; a slot not above 0 ends its
// group, one that names no atom is passed over, and the spare group is
// never drawn. Never changes the molecule.
CylinderSet bondCylinders(const Molecule& molecule, const Style& style);

// The bonds in the colours of their atoms, by atom, then group, then slot
// (every slot that names an atom): a bond between atoms of one paint is one
// cylinder of it, one between two paints a cylinder from each atom to the
// midpoint in the atom's paint; hydrogen bonds and salt bridges, which join
// no atoms covalently, keep their kind's look. A bond of no length draws
// nothing. Never changes the molecule.
CylinderSet paintedBondCylinders(const Molecule& molecule, const Style& style, const AtomPaint& paint);

}  // namespace molworld
