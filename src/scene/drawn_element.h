#pragma once
// Which element a world draws an atom as: one of the six classic elements
// by its letter (C, N, O, H, P, S), another element by its atomic number,
// or none (a letter that names no element: "A", "X").
#include "molecule/atom.h"
#include "molecule/classic_elements.h"

namespace molworld {

enum class DrawnKind { Classic, Other, None };

struct DrawnElement {
  DrawnKind kind;
  int index;  // the ClassicElement, the atomic number, or the letter's byte
  bool operator==(const DrawnElement&) const = default;
};

// The letter decides first: an atom of a classic letter is drawn as that
// element whatever its atomic number says.
inline DrawnElement drawnElement(const Atom& atom) {
  int classic = classicElementOf(atom.element());
  if (classic != kNoClassicElement) return {DrawnKind::Classic, classic};
  if (atom.atomicNumber > 0) return {DrawnKind::Other, atom.atomicNumber};
  return {DrawnKind::None, static_cast<unsigned char>(atom.element())};
}

// The atomic number of the element drawn: the classic element's own for its
// letter; 0 for an atom drawn as no element.
inline int atomicNumberOf(const DrawnElement& drawn) {
  switch (drawn.kind) {
    case DrawnKind::Classic: return kClassicElements[drawn.index].atomicNumber;
    case DrawnKind::Other: return drawn.index;
    case DrawnKind::None: break;
  }
  return 0;
}

}  // namespace molworld
