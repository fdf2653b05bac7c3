/*
 * Places one sphere per atom and gathers equal looks into shared kinds. Each atom is resolved to a
 * drawn element, then to a radius, then to a kind that is looked up or made on first use.
 */
#include "scene/spheres.h"

#include <map>
#include <utility>

#include "molecule/element.h"
#include "scene/drawn_element.h"

namespace molworld {
namespace {

// A common radius wins over van der Waals, which wins over the classic sizes. With everyElement at
// 0.4 the element tables are never read.
float elementRadius(const DrawnElement& drawn, SphereRadius radius) {
  if (radius.everyElement > 0) return radius.everyElement;
  const ElementData& element = elementData(atomicNumberOf(drawn));
  if (radius.vanDerWaals) return element.vanDerWaalsRadius;
  return drawn.kind == DrawnKind::Classic ? kClassicElements[drawn.index].sphereRadius : element.covalentRadius;
}

std::string symbolOf(const DrawnElement& drawn) {
  if (drawn.kind == DrawnKind::Classic) return kClassicElements[drawn.index].name;
  return std::string(elementData(drawn.index).symbol);
}

}  // namespace

// A kind is an element in its own colour, or a paint of the scheme at one
// radius: in BALLANDSTICK every element of a paint is one sphere.
SphereSet atomSpheres(const Molecule& molecule, const AtomPaint& paint, SphereRadius radius) {
  SphereSet set;
  std::map<std::pair<int, float>, int> elementKinds;  // (drawn element, paint's radius)
  std::map<std::pair<int, float>, int> paintKinds;    // (paint, radius)
  set.spheres.reserve(static_cast<std::size_t>(molecule.atomCount));
  for (std::int32_t i = 0; i < molecule.atomCount; ++i) {
    const Atom& atom = molecule.atoms[i];
    DrawnElement drawn = drawnElement(atom);
    int kind = kNoSphere;
    if (drawn.kind != DrawnKind::None) {
      int painted = paint.ofAtom[std::size_t(i)];
      const Paint& p = paint.paints[std::size_t(painted)];
      float size = elementRadius(drawn, radius);
      // Classic indices and atomic numbers overlap, so the others are shifted past the six classic
      // ones: atomic number 30 becomes key 36, while carbon keeps its classic index.
      int element = drawn.kind == DrawnKind::Classic ? drawn.index : kClassicElementCount + drawn.index;
      // The size of kinds before the push is the new kind's index, so a new entry must be followed
      // by exactly one push_back. Under one paint, two elements of different radius make two
      // kinds, but one when everyElement is set.
      auto [found, isNew] = p.ofElement ? elementKinds.try_emplace({element, size}, int(set.kinds.size()))
                                        : paintKinds.try_emplace({painted, size}, int(set.kinds.size()));
      if (isNew) {
        std::string name = p.ofElement ? symbolOf(drawn)
                           : radius.everyElement > 0 ? p.name
                                                     : symbolOf(drawn) + "_" + p.name;
        set.kinds.push_back({std::move(name), p.appearance, size});
      }
      kind = found->second;
    }
    // Pushed even for kNoSphere, so that sphere i stays atom i.
    set.spheres.push_back({{atom.x, atom.y, atom.z}, kind});
  }
  return set;
}

SphereSet atomSpheres(const Molecule& molecule, const Style& style, SphereRadius radius) {
  return atomSpheres(molecule, paintAtoms(molecule, style, residueRowsFor(molecule, style)), radius);
}

}  // namespace molworld
