/*
 * Makes a Camera from the viewpoint position worked out for the molecule's box.
 */
#include "scene/camera.h"

namespace molworld {

Camera viewpointCamera(const Molecule& m) {
  ViewPosition at = viewpointPosition(m.box());
  return {{at.x, at.y, at.z}};
}

}  // namespace molworld
