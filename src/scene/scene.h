#pragma once
// What a world shows, in no format's terms: the camera and the shapes of
// the display mode. Every writer encodes the same scene.
#include "molecule/molecule.h"
#include "scene/camera.h"
#include "scene/cartoon_shapes.h"
#include "scene/cylinders.h"
#include "scene/display_mode.h"
#include "scene/line_sets.h"
#include "scene/spheres.h"
#include "scene/surface_source.h"
#include "style/style.h"

namespace molworld {

struct Scene {
  Camera camera;
  SphereSet spheres;      // SPACEFILL, BALLANDSTICK; CARTOON's atoms beside it
  CylinderSet cylinders;  // BALLANDSTICK, after the spheres; CARTOON's bonds beside it
  LineSets lineSets;      // WIREFRAME
  SurfaceSource* surface = nullptr;  // SURFACE; not owned
  CartoonShapes cartoon;  // CARTOON
};

// The radius of every BALLANDSTICK sphere: the 0.1 cylinders show between neighbours.
constexpr float kBallRadius = 0.4f;

// The camera and the shapes of displayMode (none for SURFACE, whose
// triangles come from a SurfaceSource, nor for a mode outside 1-5; CARTOON's
// from scene/cartoon_scene.h). Never changes the molecule; throws
// std::bad_alloc when the shapes do not fit.
Scene buildScene(const Molecule& molecule, const Style& style, int displayMode);

}  // namespace molworld
