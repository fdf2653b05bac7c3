#include "vrml/cylinders.h"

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

void writeRotation(OutputSink& out, const AxisAngle& r) {
  if (r.x == 0)
    out.write(kAxisOnZ);
  else
    out.print(r.x < 0 ? kAxisTowardsMinusX : kAxisTowardsPlusX, {r.z});
  out.print(kAngle, {r.angle});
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
  BondShapeMemory memory;
  for (const PlacedCylinder& cylinder : set.cylinders)
    writeBondCylinder(memory, out, cylinder, set.kinds[cylinder.kind], false, true);
}

}  // namespace molworld
