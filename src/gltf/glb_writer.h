#pragma once
// A scene as a glTF 2.0 binary file (GLB). One node tree: a root node that
// scales angstroms to metres, under it a node per element (or bond kind)
// holding one node per atom (or bond) that places the element's one mesh,
// the line sets as one LINES mesh, the surface as one mesh of a primitive
// per element group and the cartoon as one mesh coloured per vertex
// (COLOR_0); beside the root, the camera. Colours are
// materials; textures are left out (the colour stands in for them).
#include <string>

#include "output/output_sink.h"
#include "scene/scene.h"

namespace molworld {

struct GlbOptions {
  // The size of an angstrom: 1 cm, so that a protein of 50 A opens at
  // half a metre, a size to hold in AR and to see whole in Blender's
  // first view.
  double metresPerAngstrom = 0.01;
  std::string generator = "molworld";
};

// Writes the file into out, the surface read whole (on every core) as it is
// written. False when it would be larger than GLB can hold (4 GiB); then
// nothing is written. Shapes at a place that is not finite are left out.
bool writeGlbWorld(OutputSink& out, const Scene& scene, const GlbOptions& options);

}  // namespace molworld
