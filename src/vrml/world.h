#pragma once
// The VRML 2.0 document: header, Viewpoint, Background, then the shapes of
// the scene.
#include "output/output_sink.h"
#include "scene/display_mode.h"
#include "scene/scene.h"
#include "style/style.h"

namespace molworld {

// Writes the whole document into out: the Viewpoint at the scene's camera,
// the Background when the style's backgroundEnabled is 1, then the spheres,
// the cylinders, the line sets, the cartoon's face set and the surface's face
// sets (read as they are written). A scene without shapes gives the frame alone. Never reports.
void writeWorld(OutputSink& out, const Scene& scene, const Style& style);

}  // namespace molworld
