#include "scene/cylinders.h"

#include <cmath>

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

}  // namespace

PlacedCylinder placeCylinder(const Atom& from, const Atom& to, int kind) {
  Point A{from.x, from.y, from.z}, B{to.x, to.y, to.z};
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

}  // namespace molworld
