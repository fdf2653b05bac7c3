/*
 * Writes placed spheres as VRML text, one Transform after another in set order. The first sphere
 * of a kind carries the whole Shape under a DEF name, and later ones refer back with USE, which
 * VRML accepts only after the DEF. That memory lasts for one call, so a second call defines the
 * names again.
 */
#include "vrml/spheres.h"

#include <string>
#include <vector>

#include "vrml/appearance.h"

namespace molworld {
namespace {

// "\t\tDEF C Shape {\n"
constexpr const char* kShapeHead = "\t\tDEF %s Shape {\n";
// "\t\t\tgeometry Sphere {\n"
// "\t\t\t\tradius    0.910000\n"
// "\t\t\t}\n"
// "\t\t}\n"
constexpr const char* kSphereGeometry = "\t\t\tgeometry Sphere {\n\t\t\t\tradius    %f\n\t\t\t}\n\t\t}\n";
// "\t\tUSE C\n", made once per kind.
constexpr const char* kUseHead = "\t\tUSE ";
constexpr char kUseTail = '\n';
// "Transform {\n"
// "\tchildren [\n"
constexpr const char* kAtomHead = "Transform {\n\tchildren [\n";
// "\t]\n"
// "\ttranslation\t1.500000 -2.000000 0.250000\n"
// "}\n"
constexpr const char* kAtomTail = "\t]\n\ttranslation\t%f %f %f\n}\n";

}  // namespace

void writeSphereShape(OutputSink& out, const SphereKind& kind) {
  out.print(kShapeHead, {std::string_view(kind.name)});
  writeAppearance(out, kind.appearance);
  out.print(kSphereGeometry, {kind.radius});
}

void writeAtomSpheres(OutputSink& out, const SphereSet& set) {
  std::vector<bool> defined(set.kinds.size());
  std::vector<std::string> useLines;
  // Built in the order of set.kinds, so one kind number indexes kinds, defined and useLines alike.
  for (const SphereKind& kind : set.kinds) useLines.push_back(kUseHead + kind.name + kUseTail);
  for (const PlacedSphere& sphere : set.spheres) {
    out.write(kAtomHead);
    // Tested before any table is indexed, as kNoSphere stands for no kind.
    if (sphere.kind != kNoSphere) {
      // Kinds 0, 0, 1, 0 give DEF, USE, DEF, USE.
      if (defined[sphere.kind]) {
        out.write(useLines[sphere.kind]);
      } else {
        writeSphereShape(out, set.kinds[sphere.kind]);
        defined[sphere.kind] = true;
      }
    }
    out.print(kAtomTail, {sphere.centre.x, sphere.centre.y, sphere.centre.z});
  }
}

}  // namespace molworld
