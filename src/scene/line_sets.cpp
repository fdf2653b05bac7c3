#include "scene/line_sets.h"

#include <algorithm>
#include <map>

#include "molecule/element.h"
#include "scene/bond_walk.h"
#include "scene/cylinders.h"
#include "scene/drawn_element.h"

namespace molworld {
namespace {

// The line set of each ClassicElement (C, N, O, H, P, S): S comes before P.
constexpr int kElementLineSet[kClassicElementCount] = {0, 1, 2, 3, 5, 4};
constexpr ClassicElement kLineSetElement[] = {Carbon, Nitrogen, Oxygen, Hydrogen, Sulfur, Phosphorus};
// While the walk runs, the sets stand in this order: the six, the three
// CONECT kinds, then the other elements as they come.
constexpr int kFirstConectLineSet = 6;
constexpr int kFirstOtherLineSet = 9;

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
  LineSetWalk(const Molecule& molecule, const Style& style) : molecule_(molecule), style_(style) {
    sets_.resize(kFirstOtherLineSet);
    for (int n = 0; n < kFirstOtherLineSet; ++n) {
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
    return laidOut();
  }

 private:
  void walkBond(std::int32_t i, int group, std::int32_t partner) {
    const Atom& a = molecule_.atoms[i];
    const Atom& b = molecule_.atoms[partner];
    selectElement(a);
    if (group != Inferred && group != Spare) {
      current_ = group + kFirstConectLineSet - Covalent;
      add(position(a), position(b));
    } else if (drawnElement(a) == drawnElement(b)) {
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
    selectElement(partner);
    add(position(partner), middle);
    current_ = own;
  }

  // A letter that names no element keeps the line set of the segment before.
  void selectElement(const Atom& atom) {
    DrawnElement drawn = drawnElement(atom);
    if (drawn.kind == DrawnKind::Classic) current_ = kElementLineSet[drawn.index];
    if (drawn.kind == DrawnKind::Other) current_ = otherSet(drawn.index);
  }

  // The set of an element outside the six, made at its first segment.
  int otherSet(int atomicNumber) {
    auto [found, made] = others_.try_emplace(atomicNumber, static_cast<int>(sets_.size()));
    if (made) sets_.push_back({std::string(elementData(atomicNumber).symbol),
                               style_.otherElementAppearance(atomicNumber).color, {}});
    return found->second;
  }

  // The six, the other elements by atomic number, then the CONECT kinds.
  LineSets laidOut() {
    LineSets sets(std::make_move_iterator(sets_.begin()), std::make_move_iterator(sets_.begin() + kFirstConectLineSet));
    for (const auto& [number, at] : others_) sets.push_back(std::move(sets_[static_cast<std::size_t>(at)]));
    for (int n = kFirstConectLineSet; n < kFirstOtherLineSet; ++n) sets.push_back(std::move(sets_[n]));
    return sets;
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
  const Style& style_;
  std::vector<SpareSlots> spare_;
  LineSets sets_;
  std::map<int, int> others_;  // atomic number: its set in sets_
  int current_ = 0;  // the set of the next segment: carbon's before any
};

}  // namespace

LineSets wireframeLineSets(const Molecule& molecule, const Style& style) {
  return LineSetWalk(molecule, style).walk();
}

LineSets paintedLineSets(const Molecule& molecule, const Style& style, const AtomPaint& paint) {
  const std::size_t paints = paint.paints.size();
  LineSets sets(paints);
  for (std::size_t p = 0; p < paints; ++p) sets[p] = {paint.paints[p].name, paint.paints[p].appearance.color, {}};
  for (int kind : {HydrogenBond, SaltBridge}) sets.push_back({kBondKindNames[kind], style.bondColors[kind], {}});
  auto interaction = [&](int group) { return paints + std::size_t(group - HydrogenBond); };
  for (std::int32_t i = 0; i < molecule.atomCount; ++i)
    for (int group = 0; group < kDrawnBondKinds; ++group)
      forEachPartner(molecule.atoms[i].bonds[group], SlotRule::SkipEmpty, molecule.atomCount, [&](std::int32_t j) {
        const Atom& a = molecule.atoms[i];
        const Atom& b = molecule.atoms[j];
        std::size_t pa = std::size_t(paint.ofAtom[std::size_t(i)]), pb = std::size_t(paint.ofAtom[std::size_t(j)]);
        if (group == HydrogenBond || group == SaltBridge) {
          sets[interaction(group)].segments.push_back({position(a), position(b)});
        } else if (pa == pb) {
          sets[pa].segments.push_back({position(a), position(b)});
        } else {
          Point middle = midpoint(a, b);
          sets[pa].segments.push_back({position(a), middle});
          sets[pb].segments.push_back({position(b), middle});
        }
      });
  return sets;
}

}  // namespace molworld
