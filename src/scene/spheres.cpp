#include "scene/spheres.h"

namespace molworld {

SphereSet atomSpheres(const Molecule& molecule, const Style& style, SphereRadius radius) {
  SphereSet set;
  for (int e = 0; e < kClassicElementCount; ++e) {
    const ClassicElementFacts& facts = kClassicElements[e];
    set.kinds.push_back({facts.name, style.elementAppearance(e),
                         radius.everyElement > 0 ? radius.everyElement : facts.sphereRadius});
  }
  set.spheres.reserve(static_cast<std::size_t>(molecule.atomCount));
  for (std::int32_t i = 0; i < molecule.atomCount; ++i) {
    const Atom& atom = molecule.atoms[i];
    set.spheres.push_back({{atom.x, atom.y, atom.z}, classicElementOf(atom.element())});
  }
  return set;
}

}  // namespace molworld
