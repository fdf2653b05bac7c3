#include "vrml/ball_and_stick.h"

#include "driver/converter.h"
#include "vrml/cylinders.h"
#include "vrml/spheres.h"

namespace molworld {
namespace {

// Small enough for the 0.1 cylinders to show between neighbours.
constexpr const char* kBallRadius = "0.400000";
// Groups Inferred to SaltBridge are drawn; the spare group is the wireframe's.
constexpr int kDrawnGroups = SaltBridge + 1;

// The bonds stored at one atom, by group, then slot. A slot that is not
// above 0 ends its group; one that names no atom of the table is passed over.
void writeBondsOf(Converter& converter, OutputSink& out, std::int32_t a) {
  const Molecule& molecule = *converter.molecule;
  for (int group = 0; group < kDrawnGroups; ++group) {
    const Rgb& color = converter.bondColors[group];
    for (std::int32_t partner : molecule.atoms[a].bonds[group]) {
      if (partner <= 0) break;
      if (partner >= molecule.atomCount) continue;
      writeBondCylinder(converter, out, a, partner, color.red, color.green, color.blue, false, true);
    }
  }
}

}  // namespace

void writeBallAndStick(Converter& converter) {
  writeAtomSpheres(converter, SphereRadii{kBallRadius});
  converter.bondShapeDefined = false;
  OutputSink& out = *converter.molecule->output;
  for (std::int32_t a = 0; a < converter.molecule->atomCount; ++a) writeBondsOf(converter, out, a);
}

}  // namespace molworld
