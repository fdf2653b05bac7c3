/*
 * Turns a scene and a style into VRML text, appended to one sink strictly in document order. The
 * frame is built here from fixed format strings filled with camera and style numbers, while the
 * geometry is delegated to one writer per kind of shape. Nothing is kept between calls, so the
 * order of the calls in writeWorld is the order of the nodes in the output.
 */
#include "vrml/world.h"

#include "vrml/cartoon_faces.h"
#include "vrml/cylinders.h"
#include "vrml/face_sets.h"
#include "vrml/spheres.h"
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
// Six colours take 18 numbers, so the argument list in writeBackground must change together with
// this format.
constexpr const char* kSkyColor = "\tskyColor [ %f %f %f, %f %f %f, %f %f %f, %f %f %f, %f %f %f, %f %f %f ]";
constexpr const char* kSkyAngle = "\tskyAngle [ %f, %f, %f, %f, %f ]";
constexpr const char* kGroundColor = "\tgroundColor [ %f %f %f, %f %f %f, %f %f %f ]";
constexpr const char* kGroundAngle = "\tgroundAngle [ %f, %f ]";
constexpr const char* kBackgroundTail = "}\n";

void writeViewpoint(OutputSink& out, const Camera& camera) {
  // VRML requires this header as the first line of the file, so this function has to run before
  // any other writer.
  out.write(kHeader);
  out.write(kViewpointHead);
  out.print(kViewpointPosition, {camera.position.x, camera.position.y, camera.position.z});
  out.write(kViewpointTail);
}

void writeUrl(OutputSink& out, const char* format, const char* url) {
  // Only null drops the field; an empty string is still written, as a pair of quotes.
  if (url != nullptr) out.print(format, {url});
}

void writeBackground(OutputSink& out, const Style& style) {
  out.write(kBackgroundHead);
  writeUrl(out, kTopUrl, style.topUrl);
  writeUrl(out, kBottomUrl, style.bottomUrl);
  writeUrl(out, kFrontUrl, style.frontUrl);
  writeUrl(out, kBackUrl, style.backUrl);
  writeUrl(out, kRightUrl, style.rightUrl);
  writeUrl(out, kLeftUrl, style.leftUrl);
  const Rgb* s = style.skyColor;
  out.print(kSkyColor, {s[0].red, s[0].green, s[0].blue, s[1].red, s[1].green, s[1].blue,
                        s[2].red, s[2].green, s[2].blue, s[3].red, s[3].green, s[3].blue,
                        s[4].red, s[4].green, s[4].blue, s[5].red, s[5].green, s[5].blue});
  // Five angles go with six sky colours because VRML gives the first colour to the zenith, which
  // has no angle of its own; the ground pairs three colours with two angles likewise.
  const float* a = style.skyAngle;
  out.print(kSkyAngle, {a[0], a[1], a[2], a[3], a[4]});
  const Rgb* g = style.groundColor;
  out.print(kGroundColor, {g[0].red, g[0].green, g[0].blue, g[1].red, g[1].green, g[1].blue,
                           g[2].red, g[2].green, g[2].blue});
  out.print(kGroundAngle, {style.groundAngle[0], style.groundAngle[1]});
  out.write(kBackgroundTail);
}

}  // namespace

void writeWorld(OutputSink& out, const Scene& scene, const Style& style) {
  writeViewpoint(out, scene.camera);
  // Tests for exactly 1, so another nonzero value such as 2 also leaves the Background out.
  if (style.backgroundEnabled == 1) writeBackground(out, style);
  writeAtomSpheres(out, scene.spheres);
  writeBondCylinders(out, scene.cylinders);
  writeWireframe(out, scene.lineSets);
  writeCartoonFaces(out, scene.cartoon);
  // A null surface means the scene has none.
  if (scene.surface != nullptr) {
    FaceSetWriter faceSets(out);
    scene.surface->walk(faceSets, SurfaceReading::Streamed);
  }
}

}  // namespace molworld
