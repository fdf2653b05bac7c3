#include "scene/cylinders.h"

#include <cmath>
#include <map>
#include <string>

#include "scene/bond_walk.h"

namespace molworld {
namespace {

// Stands in for a zero vertical offset so that the angle's division is defined.
constexpr float kHorizontalGuard = 1e-9f;
constexpr double kQuarterTurn = 1.5707963267948966;

// Lays the local y axis along d, half the bond seen from its centre with
// d.x never positive.
AxisAngle rotationAlong(float dx, float dy, float dz) {
  // The axis component is the quotient of two floats, itself a float: a
  // quotient in double differs in the sixth decimal for about one bond in 16.
  AxisAngle r = dz == 0 ? AxisAngle{0, 0, 1, 0} : dz < 0 ? AxisAngle{-1, 0, dx / dz, 0} : AxisAngle{1, 0, -dx / dz, 0};
  float y = dy == 0 ? kHorizontalGuard : dy;
  double across = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dz) * dz);
  r.angle = static_cast<float>(std::atan(across / std::fabs(y)));
  if (y < 0) r.angle = static_cast<float>(kQuarterTurn + (kQuarterTurn - r.angle));
  return r;
}


// What a painted set calls the kinds that keep their bond kind's look.
constexpr const char* kInteractionNames[kDrawnBondKinds] = {"", "", "hydrogen_bond", "salt_bridge"};
// "bond_chain2": a cylinder in the paint chain2.
constexpr const char* kPaintedBondHead = "bond_";

Point centreOf(const Atom& atom) { return {atom.x, atom.y, atom.z}; }

class PaintedBonds {
 public:
  PaintedBonds(const Style& style, const AtomPaint& paint) : style_(style), paint_(paint) { set_.painted = true; }

  void bond(const Atom& a, std::int32_t ia, const Atom& b, std::int32_t ib, int group) {
    Point A = centreOf(a), B = centreOf(b);
    if (A.x == B.x && A.y == B.y && A.z == B.z) return;
    if (group == HydrogenBond || group == SaltBridge) return add(A, B, interactionKind(group));
    int pa = paint_.ofAtom[std::size_t(ia)], pb = paint_.ofAtom[std::size_t(ib)];
    if (pa == pb) return add(A, B, paintKind(pa));
    Point middle{(A.x + B.x) * 0.5, (A.y + B.y) * 0.5, (A.z + B.z) * 0.5};
    add(A, middle, paintKind(pa));
    add(B, middle, paintKind(pb));
  }

  CylinderSet take() { return std::move(set_); }

 private:
  void add(const Point& from, const Point& to, int kind) { set_.cylinders.push_back(placeCylinder(from, to, kind)); }

  int interactionKind(int group) {
    return kindOf(-1 - group, [&] {
      return CylinderKind{kInteractionNames[group], style_.bondAppearance(group), kBondRadius};
    });
  }

  int paintKind(int paint) {
    return kindOf(paint, [&] {
      const Paint& p = paint_.paints[std::size_t(paint)];
      return CylinderKind{kPaintedBondHead + p.name, p.appearance, kBondRadius};
    });
  }

  // The kind of a key (a paint, or minus one less the bond kind), made at its first cylinder.
  template <class Make>
  int kindOf(int key, Make make) {
    auto [found, made] = kinds_.try_emplace(key, static_cast<int>(set_.kinds.size()));
    if (made) set_.kinds.push_back(make());
    return found->second;
  }

  const Style& style_;
  const AtomPaint& paint_;
  CylinderSet set_;
  std::map<int, int> kinds_;
};
}  // namespace

PlacedCylinder placeCylinder(const Atom& from, const Atom& to, int kind) {
  return placeCylinder(Point{from.x, from.y, from.z}, Point{to.x, to.y, to.z}, kind);
}

PlacedCylinder placeCylinder(const Point& A, const Point& B, int kind) {
  float height = static_cast<float>(
      std::sqrt((A.x - B.x) * (A.x - B.x) + (A.y - B.y) * (A.y - B.y) + (A.z - B.z) * (A.z - B.z)));
  Point M{(A.x + B.x) * 0.5, (A.y + B.y) * 0.5, (A.z + B.z) * 0.5};
  const Point& end = static_cast<float>(A.x - M.x) > 0 ? B : A;
  AxisAngle rotation = rotationAlong(static_cast<float>(end.x - M.x), static_cast<float>(end.y - M.y),
                                     static_cast<float>(end.z - M.z));
  return {M, height, rotation, kind};
}

CylinderSet bondCylinders(const Molecule& molecule, const Style& style) {
  CylinderSet set;
  for (int kind = 0; kind < kDrawnBondKinds; ++kind) set.kinds.push_back({kBondKindNames[kind], style.bondAppearance(kind), kBondRadius});
  // About one bond per atom in a protein.
  set.cylinders.reserve(static_cast<std::size_t>(molecule.atomCount) * 5 / 4);
  for (std::int32_t a = 0; a < molecule.atomCount; ++a)
    for (int group = 0; group < kDrawnBondKinds; ++group)
      forEachPartner(molecule.atoms[a].bonds[group], SlotRule::EndAtNonPositive, molecule.atomCount,
                     [&](std::int32_t partner) {
                       set.cylinders.push_back(placeCylinder(molecule.atoms[a], molecule.atoms[partner], group));
                     });
  return set;
}

CylinderSet paintedBondCylinders(const Molecule& molecule, const Style& style, const AtomPaint& paint) {
  PaintedBonds bonds(style, paint);
  for (std::int32_t a = 0; a < molecule.atomCount; ++a)
    for (int group = 0; group < kDrawnBondKinds; ++group)
      forEachPartner(molecule.atoms[a].bonds[group], SlotRule::SkipEmpty, molecule.atomCount,
                     [&](std::int32_t partner) {
                       bonds.bond(molecule.atoms[a], a, molecule.atoms[partner], partner, group);
                     });
  return bonds.take();
}

}  // namespace molworld
