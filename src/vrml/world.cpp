#include "vrml/world.h"

#include "driver/converter.h"
#include "molecule/viewpoint.h"
#include "surface/surface.h"
#include "vrml/ball_and_stick.h"
#include "vrml/spacefill.h"
#include "vrml/wireframe.h"

namespace molworld {
namespace {

constexpr const char* kHeader = "#VRML V2.0 utf8\n";
constexpr const char* kViewpointHead = "Viewpoint {\n";
// "\tposition 5.000000 2.000000 55.601822\n"
constexpr const char* kViewpointPosition = "\tposition %f %f %f\n";
constexpr const char* kViewpointTail =
    "\tdescription \"VRML representation of a PDB file.\"\n"
    "}\n";
constexpr const char* kBackgroundHead = "Background {\n";
// The whole Background body stands on one line; each field's leading tab
// is the only separator.
constexpr const char* kTopUrl = "\ttopUrl \"%s\"";
constexpr const char* kBottomUrl = "\tbottomUrl \"%s\"";
constexpr const char* kFrontUrl = "\tfrontUrl \"%s\"";
constexpr const char* kBackUrl = "\tbackUrl \"%s\"";
constexpr const char* kRightUrl = "\trightUrl \"%s\"";
constexpr const char* kLeftUrl = "\tleftUrl \"%s\"";
constexpr const char* kSkyColor = "\tskyColor [ %f %f %f, %f %f %f, %f %f %f, %f %f %f, %f %f %f, %f %f %f ]";
constexpr const char* kSkyAngle = "\tskyAngle [ %f, %f, %f, %f, %f ]";
constexpr const char* kGroundColor = "\tgroundColor [ %f %f %f, %f %f %f, %f %f %f ]";
constexpr const char* kGroundAngle = "\tgroundAngle [ %f, %f ]";
constexpr const char* kBackgroundTail = "}\n";

void writeViewpoint(OutputSink& out, const Molecule& m) {
  out.write(kHeader);
  out.write(kViewpointHead);
  ViewPosition at = viewpointPosition(m.box());
  out.print(kViewpointPosition, {at.x, at.y, at.z});
  out.write(kViewpointTail);
}

void writeUrl(OutputSink& out, const char* format, const char* url) {
  if (url != nullptr) out.print(format, {url});
}

void writeBackground(OutputSink& out, const Converter& c) {
  out.write(kBackgroundHead);
  writeUrl(out, kTopUrl, c.topUrl);
  writeUrl(out, kBottomUrl, c.bottomUrl);
  writeUrl(out, kFrontUrl, c.frontUrl);
  writeUrl(out, kBackUrl, c.backUrl);
  writeUrl(out, kRightUrl, c.rightUrl);
  writeUrl(out, kLeftUrl, c.leftUrl);
  const Rgb* s = c.skyColor;
  out.print(kSkyColor, {s[0].red, s[0].green, s[0].blue, s[1].red, s[1].green, s[1].blue, s[2].red,
                        s[2].green, s[2].blue, s[3].red, s[3].green, s[3].blue, s[4].red, s[4].green,
                        s[4].blue, s[5].red, s[5].green, s[5].blue});
  const float* a = c.skyAngle;
  out.print(kSkyAngle, {a[0], a[1], a[2], a[3], a[4]});
  const Rgb* g = c.groundColor;
  out.print(kGroundColor, {g[0].red, g[0].green, g[0].blue, g[1].red, g[1].green, g[1].blue, g[2].red,
                           g[2].green, g[2].blue});
  out.print(kGroundAngle, {c.groundAngle[0], c.groundAngle[1]});
  out.write(kBackgroundTail);
}

}  // namespace

int writeWorld(Converter& converter, int displayMode) {
  OutputSink& out = *converter.molecule->output;
  writeViewpoint(out, *converter.molecule);
  if (converter.backgroundEnabled == 1) writeBackground(out, converter);
  switch (displayMode) {
    case Spacefill:
      writeSpacefill(converter);
      break;
    case BallAndStick:
      writeBallAndStick(converter);
      break;
    case Wireframe:
      writeWireframe(converter);
      break;
    case Surface:
      writeSurface(converter);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace molworld
