#include "scene/scene.h"

#include "scene/cartoon_scene.h"

namespace molworld {

Scene buildScene(const Molecule& molecule, const Style& style, int displayMode) {
  if (displayMode == Cartoon) return cartoonScene(molecule, style);
  Scene scene;
  scene.camera = viewpointCamera(molecule);
  switch (displayMode) {
    case Spacefill: scene.spheres = atomSpheres(molecule, style, SphereRadius{}); break;
    case BallAndStick:
      scene.spheres = atomSpheres(molecule, style, SphereRadius{kBallRadius});
      scene.cylinders = bondCylinders(molecule, style);
      break;
    case Wireframe: scene.lineSets = wireframeLineSets(molecule, style); break;
    default: break;
  }
  return scene;
}

}  // namespace molworld
