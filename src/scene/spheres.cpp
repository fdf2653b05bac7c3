#include "scene/spheres.h"

#include <array>

#include "molecule/element.h"
#include "scene/drawn_element.h"

namespace molworld {

// The six first, by ClassicElement; every other element at its first atom.
SphereSet atomSpheres(const Molecule& molecule, const Style& style, SphereRadius radius) {
  SphereSet set;
  auto sized = [&](float own) { return radius.everyElement > 0 ? radius.everyElement : own; };
  for (int e = 0; e < kClassicElementCount; ++e) {
    const ClassicElementFacts& facts = kClassicElements[e];
    set.kinds.push_back({facts.name, style.elementAppearance(e), sized(facts.sphereRadius)});
  }
  std::array<int, kElementCount + 1> otherKind;
  otherKind.fill(kNoSphere);
  set.spheres.reserve(static_cast<std::size_t>(molecule.atomCount));
  for (std::int32_t i = 0; i < molecule.atomCount; ++i) {
    const Atom& atom = molecule.atoms[i];
    DrawnElement drawn = drawnElement(atom);
    int kind = drawn.kind == DrawnKind::Classic ? drawn.index : kNoSphere;
    if (drawn.kind == DrawnKind::Other) {
      int& other = otherKind[static_cast<std::size_t>(drawn.index)];
      if (other == kNoSphere) {
        const ElementData& element = elementData(drawn.index);
        other = static_cast<int>(set.kinds.size());
        set.kinds.push_back({std::string(element.symbol), style.otherElementAppearance(drawn.index),
                             sized(element.covalentRadius)});
      }
      kind = other;
    }
    set.spheres.push_back({{atom.x, atom.y, atom.z}, kind});
  }
  return set;
}

}  // namespace molworld
