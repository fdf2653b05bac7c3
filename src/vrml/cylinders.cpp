#include "vrml/cylinders.h"

#include <cmath>

#include "driver/converter.h"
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
    "\t\t\t\tradius 0.100000\n\t\t\t\theight %f\n\t\t\t}\n\t\t}\n";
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
// Stands in for a zero vertical offset so that the angle's division is defined.
constexpr float kHorizontalGuard = 1e-9f;
constexpr double kQuarterTurn = 1.5707963267948966;

struct Point {
  double x, y, z;
};

bool reusesShape(const Converter& converter, float height) {
  double h = height;
  return converter.bondShapeDefined && (h - kReuseReach) + kReuseMargin <= converter.lastBondHeight &&
         converter.lastBondHeight <= (h + kReuseReach) - kReuseMargin;
}

// The texture of the first bond kind, in the order Inferred, HydrogenBond,
// SaltBridge, Covalent, whose colour is exactly the given one and whose
// texture is set; none when no kind matches.
const char* bondTexture(const Converter& c, float red, float green, float blue) {
  struct Kind {
    int group;
    const char* texture;
  };
  const Kind kinds[] = {{Inferred, c.nbondTexture},
                        {HydrogenBond, c.hbondTexture},
                        {SaltBridge, c.sbondTexture},
                        {Covalent, c.cbondTexture}};
  for (const Kind& kind : kinds) {
    const Rgb& color = c.bondColors[kind.group];
    if (kind.texture != nullptr && color.red == red && color.green == green && color.blue == blue)
      return kind.texture;
  }
  return nullptr;
}

void writeNewShape(Converter& converter, OutputSink& out, float height, float red, float green,
                   float blue, bool defineShape) {
  if (defineShape) {
    out.write(kDefineBond);
    converter.lastBondHeight = height;
    converter.bondShapeDefined = true;
  } else {
    out.write(kAnonymousBond);
  }
  writeAppearance(out, bondTexture(converter, red, green, blue), red, green, blue);
  out.print(kCylinderGeometry, {height});
}

// Lays the cylinder's local y axis along d, half the bond seen from its
// centre with d.x never positive.
void writeRotation(OutputSink& out, float dx, float dy, float dz) {
  // The axis component is the quotient of two floats, itself a float: a
  // quotient in double differs in the sixth decimal for about one bond in 16.
  if (dz == 0)
    out.write(kAxisOnZ);
  else if (dz < 0)
    out.print(kAxisTowardsMinusX, {dx / dz});
  else
    out.print(kAxisTowardsPlusX, {-dx / dz});
  float y = dy == 0 ? kHorizontalGuard : dy;
  double across = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dz) * dz);
  float angle = static_cast<float>(std::atan(across / std::fabs(y)));
  if (y < 0) angle = static_cast<float>(kQuarterTurn + (kQuarterTurn - angle));
  out.print(kAngle, {angle});
}

}  // namespace

void writeBondCylinder(Converter& converter, OutputSink& out, std::int32_t a, std::int32_t b,
                       float red, float green, float blue, bool forceNewShape, bool defineShape) {
  const Atom& from = converter.molecule->atoms[a];
  const Atom& to = converter.molecule->atoms[b];
  Point A{from.x, from.y, from.z}, B{to.x, to.y, to.z};
  out.write(kBondHead);
  float height = static_cast<float>(
      std::sqrt((A.x - B.x) * (A.x - B.x) + (A.y - B.y) * (A.y - B.y) + (A.z - B.z) * (A.z - B.z)));
  if (!forceNewShape && reusesShape(converter, height))
    out.write(kUseBond);
  else
    writeNewShape(converter, out, height, red, green, blue, defineShape);
  Point M{(A.x + B.x) * 0.5, (A.y + B.y) * 0.5, (A.z + B.z) * 0.5};
  out.print(kBondCentre, {M.x, M.y, M.z});
  const Point& end = static_cast<float>(A.x - M.x) > 0 ? B : A;
  writeRotation(out, static_cast<float>(end.x - M.x), static_cast<float>(end.y - M.y),
                static_cast<float>(end.z - M.z));
}

}  // namespace molworld
