/*
 * Turns a display mode into a scene. The cartoon is handed over whole; the other modes share a
 * camera taken from the molecule, and the sphere, cylinder and line modes also share one painting
 * of the atoms, from which their shapes are made.
 */
#include "scene/scene.h"

#include "scene/atom_paint.h"
#include "scene/cartoon_scene.h"

namespace molworld {
namespace {

// SPACEFILL's spheres: the classic sizes, or in the standard look each
// element's van der Waals radius.
SphereRadius spacefillRadius(const Style& style) {
  SphereRadius radius;
  radius.vanDerWaals = style.look == Look::Standard;
  return radius;
}

}  // namespace

Scene buildScene(const Molecule& molecule, const Style& style, int displayMode) {
  // Leaves before the shared camera is set, since the cartoon fits its own.
  if (displayMode == Cartoon) return cartoonScene(molecule, style);
  Scene scene;
  scene.camera = viewpointCamera(molecule);
  // Surface and unknown modes end here with a camera and no shapes, sparing them the painting of
  // the atoms.
  if (displayMode != Spacefill && displayMode != BallAndStick && displayMode != Wireframe) return scene;
  const bool classic = classicColouring(style);
  const AtomPaint paint = paintAtoms(molecule, style, residueRowsFor(molecule, style));
  switch (displayMode) {
    case Spacefill: scene.spheres = atomSpheres(molecule, paint, spacefillRadius(style)); break;
    case BallAndStick:
      scene.spheres = atomSpheres(molecule, paint, SphereRadius{kBallRadius});
      scene.cylinders = classic ? bondCylinders(molecule, style) : paintedBondCylinders(molecule, style, paint);
      break;
    case Wireframe:
      scene.lineSets = classic ? wireframeLineSets(molecule, style) : paintedLineSets(molecule, style, paint);
      break;
    default: break;
  }
  return scene;
}

}  // namespace molworld
