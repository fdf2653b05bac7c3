/*
 * Builds the cartoon world in one pass: the molecule is traced once, and that trace feeds the
 * mesh, the residue colours and the shapes beside the cartoon. The camera is then fitted to what
 * the scene holds, not to the whole molecule.
 */
#include "scene/cartoon_scene.h"

#include <algorithm>

#include "cartoon/cartoon.h"
#include "molecule/viewpoint.h"
#include "scene/beside_atoms.h"
#include "scene/cartoon_colours.h"

namespace molworld {
namespace {

void widen(BoundingBox& box, double x, double y, double z) {
  box.minX = std::min(box.minX, float(x));
  box.maxX = std::max(box.maxX, float(x));
  box.minY = std::min(box.minY, float(y));
  box.maxY = std::max(box.maxY, float(y));
  box.minZ = std::min(box.minZ, float(z));
  box.maxZ = std::max(box.maxZ, float(z));
}

// The box of what is drawn, starting at the origin as the atoms' box does.
Camera drawnCamera(const Scene& scene) {
  BoundingBox box;
  for (const auto& p : scene.cartoon.mesh.positions) widen(box, p[0], p[1], p[2]);
  // Spheres count by centre alone, without their radius. An atom drawn as nothing still has an
  // entry, which must not stretch the box.
  for (const PlacedSphere& sphere : scene.spheres.spheres)
    if (sphere.kind != kNoSphere) widen(box, sphere.centre.x, sphere.centre.y, sphere.centre.z);
  ViewPosition at = viewpointPosition(box);
  return {{at.x, at.y, at.z}};
}

}  // namespace

Scene cartoonScene(const Molecule& molecule, const Style& style) {
  Scene scene;
  cartoon::MoleculeTrace trace = cartoon::traceMolecule(molecule);
  scene.cartoon.mesh = cartoon::buildCartoon(trace.chains);
  scene.cartoon.residueColours =
      residueColours(trace, molecule, style, style.colourScheme.value_or(ColourScheme::Chain));
  BesideShapes beside = besideShapes(molecule, trace, style);
  scene.spheres = std::move(beside.spheres);
  scene.cylinders = std::move(beside.cylinders);
  // Must come last: it reads the mesh and the spheres stored in the scene above.
  scene.camera = drawnCamera(scene);
  return scene;
}

}  // namespace molworld
