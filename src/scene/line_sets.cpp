#include "scene/line_sets.h"

#include "scene/bond_walk.h"
#include "scene/cylinders.h"

namespace molworld {
namespace {

// The line set of each ClassicElement (C, N, O, H, P, S): S comes before P.
constexpr int kElementLineSet[kClassicElementCount] = {0, 1, 2, 3, 5, 4};
constexpr ClassicElement kLineSetElement[] = {Carbon, Nitrogen, Oxygen, Hydrogen, Sulfur, Phosphorus};
constexpr int kFirstConectLineSet = 6;

Point position(const Atom& atom) { return {atom.x, atom.y, atom.z}; }

// The sum is taken in double: rounding it to float first can change the
// sixth significant digit of the written midpoint.
Point midpoint(const Atom& a, const Atom& b) {
  return {(double(a.x) + double(b.x)) * 0.5, (double(a.y) + double(b.y)) * 0.5,
          (double(a.z) + double(b.z)) * 0.5};
}

struct SpareSlots {
  std::int32_t slots[kBondSlots];
};

class LineSetWalk {
 public:
  LineSetWalk(const Molecule& molecule, const Style& style) : molecule_(molecule) {
    for (int n = 0; n < kLineSetCount; ++n) {
      bool element = n < kFirstConectLineSet;
      int kind = n - kFirstConectLineSet + Covalent;
      sets_[n].name = element ? kClassicElements[kLineSetElement[n]].name : kBondKindNames[kind];
      sets_[n].color = element ? style.elementColors[kLineSetElement[n]] : style.bondColors[kind];
    }
    spare_.resize(static_cast<std::size_t>(molecule.atomCount));
    for (std::int32_t i = 0; i < molecule.atomCount; ++i)
      std::copy(std::begin(molecule.atoms[i].bonds[Spare]), std::end(molecule.atoms[i].bonds[Spare]),
                spare_[i].slots);
  }

  LineSets walk() {
    for (std::int32_t i = 0; i < molecule_.atomCount; ++i)
      for (int group = 0; group < kBondGroups; ++group) {
        const std::int32_t(&slots)[kBondSlots] = group == Spare ? spare_[i].slots : molecule_.atoms[i].bonds[group];
        forEachPartner(slots, SlotRule::SkipEmpty, molecule_.atomCount,
                       [&](std::int32_t partner) { walkBond(i, group, partner); });
      }
    return std::move(sets_);
  }

 private:
  void walkBond(std::int32_t i, int group, std::int32_t partner) {
    const Atom& a = molecule_.atoms[i];
    const Atom& b = molecule_.atoms[partner];
    selectElement(a.element());
    if (group != Inferred && group != Spare) {
      current_ = group + kFirstConectLineSet - Covalent;
      add(position(a), position(b));
    } else if (a.element() == b.element()) {
      add(position(a), position(b));
    } else {
      Point middle = midpoint(a, b);
      add(position(a), middle);
      // A partner with no spare slot left that is still to come would lose
      // its half: draw it now. One that came before has drawn it already.
      if (!handOn(partner, i) && partner > i) drawPartnersHalf(b, middle);
    }
  }

  // The partner's half goes to the partner's line set; the visited atom
  // keeps its own for its next bond.
  void drawPartnersHalf(const Atom& partner, const Point& middle) {
    int own = current_;
    selectElement(partner.element());
    add(position(partner), middle);
    current_ = own;
  }

  // A letter outside the six keeps the line set of the segment before.
  void selectElement(char letter) {
    int e = classicElementOf(letter);
    if (e != kNoClassicElement) current_ = kElementLineSet[e];
  }

  // Hands the other half of a split bond to the partner's spare slots;
  // false when all are taken.
  bool handOn(std::int32_t partner, std::int32_t from) {
    for (std::int32_t& slot : spare_[partner].slots)
      if (slot == kEmptySlot) {
        slot = from;
        return true;
      }
    return false;
  }

  void add(const Point& from, const Point& to) { sets_[current_].segments.push_back({from, to}); }

  const Molecule& molecule_;
  std::vector<SpareSlots> spare_;
  LineSets sets_;
  int current_ = 0;  // the set of the next segment: carbon's before any
};

}  // namespace

LineSets wireframeLineSets(const Molecule& molecule, const Style& style) {
  return LineSetWalk(molecule, style).walk();
}

}  // namespace molworld
