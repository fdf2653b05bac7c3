#include "vrml/cylinders.h"

#include <string_view>
#include <vector>

#include "vrml/appearance.h"

namespace molworld {
namespace {

// "Transform {\n"
// "\tchildren [\n"
constexpr const char* kBondHead = "Transform {\n\tchildren [\n";
constexpr const char* kUseBond = "\t\tUSE BOND\n";
constexpr const char* kDefineBond = "\t\tDEF BOND Shape {\n";
constexpr const char* kAnonymousBond = "\t\tShape {\n";
// "\t\t\tgeometry Cylinder {\n"
// "\t\t\t\ttop    FALSE\n"
// "\t\t\t\tbottom FALSE\n"
// "\t\t\t\tradius 0.100000\n"
// "\t\t\t\theight 1.732051\n"
// "\t\t\t}\n"
// "\t\t}\n"
constexpr const char* kCylinderGeometry =
    "\t\t\tgeometry Cylinder {\n\t\t\t\ttop    FALSE\n\t\t\t\tbottom FALSE\n"
    "\t\t\t\tradius %f\n\t\t\t\theight %f\n\t\t\t}\n\t\t}\n";
// "\t]\n"
// "\ttranslation\t0.500000 0.500000 0.500000\n"
// "\n"
// "\trotation\t"
constexpr const char* kBondCentre = "\t]\n\ttranslation\t%f %f %f\n\n\trotation\t";
// The rotation axis lies in the horizontal plane, x component 1 or -1:
// "0.0 0.0 1.0 ", "-1.0 0.0 1.000000 ", "1.0 0.0 0.666667 ".
constexpr const char* kAxisOnZ = "0.0 0.0 1.0 ";
constexpr const char* kAxisTowardsMinusX = "-1.0 0.0 %f ";
constexpr const char* kAxisTowardsPlusX = "1.0 0.0 %f ";
// "2.186276\n"
// "}\n"
constexpr const char* kAngle = "%f\n}\n";

// A painted set's shape of each kind, a cylinder of unit height that each
// bond's Transform stretches along its y axis:
// "\t\tDEF bond_chain1 Shape {\n", then its appearance,
// "\t\t\tgeometry Cylinder {\n" ... "\t\t\t\theight 1.000000\n\t\t\t}\n\t\t}\n".
constexpr const char* kDefineKind = "\t\tDEF %s Shape {\n";
constexpr const char* kUseKind = "\t\tUSE %s\n";
constexpr float kUnitHeight = 1;
// "2.186276\n"
// "\tscale 1 1.732051 1\n"
// "}\n"
constexpr const char* kAngleAndStretch = "%f\n\tscale 1 %f 1\n}\n";

// A reused cylinder may differ from the bond by 0.75 at most, so its ends
// stay inside the 0.4 spheres of both atoms.
constexpr double kReuseReach = 0.8;
constexpr double kReuseMargin = 0.05;

bool reusesShape(const BondShapeMemory& memory, float height) {
  double h = height;
  return memory.bondShapeDefined && (h - kReuseReach) + kReuseMargin <= memory.lastBondHeight &&
         memory.lastBondHeight <= (h + kReuseReach) - kReuseMargin;
}

void writeNewShape(BondShapeMemory& memory, OutputSink& out, const PlacedCylinder& cylinder,
                   const CylinderKind& kind, bool defineShape) {
  if (defineShape) {
    out.write(kDefineBond);
    memory.lastBondHeight = cylinder.height;
    memory.bondShapeDefined = true;
  } else {
    out.write(kAnonymousBond);
  }
  writeAppearance(out, kind.appearance);
  out.print(kCylinderGeometry, {kind.radius, cylinder.height});
}

void writeRotationAxis(OutputSink& out, const AxisAngle& r) {
  if (r.x == 0)
    out.write(kAxisOnZ);
  else
    out.print(r.x < 0 ? kAxisTowardsMinusX : kAxisTowardsPlusX, {r.z});
}

void writeRotation(OutputSink& out, const AxisAngle& r) {
  writeRotationAxis(out, r);
  out.print(kAngle, {r.angle});
}

// Each kind defined in full at its first cylinder, used by name after.
void writePaintedCylinders(OutputSink& out, const CylinderSet& set) {
  std::vector<bool> defined(set.kinds.size());
  for (const PlacedCylinder& cylinder : set.cylinders) {
    const CylinderKind& kind = set.kinds[std::size_t(cylinder.kind)];
    out.write(kBondHead);
    if (defined[std::size_t(cylinder.kind)]) {
      out.print(kUseKind, {std::string_view(kind.name)});
    } else {
      out.print(kDefineKind, {std::string_view(kind.name)});
      writeAppearance(out, kind.appearance);
      out.print(kCylinderGeometry, {kind.radius, kUnitHeight});
      defined[std::size_t(cylinder.kind)] = true;
    }
    out.print(kBondCentre, {cylinder.centre.x, cylinder.centre.y, cylinder.centre.z});
    writeRotationAxis(out, cylinder.rotation);
    out.print(kAngleAndStretch, {cylinder.rotation.angle, cylinder.height});
  }
}

}  // namespace

void writeBondCylinder(BondShapeMemory& memory, OutputSink& out, const PlacedCylinder& cylinder,
                       const CylinderKind& kind, bool forceNewShape, bool defineShape) {
  out.write(kBondHead);
  if (!forceNewShape && reusesShape(memory, cylinder.height))
    out.write(kUseBond);
  else
    writeNewShape(memory, out, cylinder, kind, defineShape);
  out.print(kBondCentre, {cylinder.centre.x, cylinder.centre.y, cylinder.centre.z});
  writeRotation(out, cylinder.rotation);
}

void writeBondCylinders(OutputSink& out, const CylinderSet& set) {
  if (set.painted) return writePaintedCylinders(out, set);
  BondShapeMemory memory;
  for (const PlacedCylinder& cylinder : set.cylinders)
    writeBondCylinder(memory, out, cylinder, set.kinds[cylinder.kind], false, true);
}

}  // namespace molworld
