#pragma once
// A scene as a binary STL file, for 3D printing: one closed shell per
// sphere, per cylinder (capped at both ends), per surface component and per
// piece of a cartoon, in millimetres. Shells overlap where atoms and bonds meet; slicers join
// overlapping shells into one solid. STL has no colours and no lines.
#include "output/output_sink.h"
#include "scene/scene.h"

namespace molworld {

struct StlOptions {
  // 1 A = 1 mm: a protein of 50 A prints 5 cm across.
  double millimetresPerAngstrom = 1.0;
};

// The facets of spheres and cylinders lie at most this deep inside the
// shapes they stand for: as fine as the finest layers of a filament
// printer, so that no facet shows in a print (and a carbon sphere at
// 1 A = 1 mm costs 80 triangles).
constexpr double kStlFacetDepthMillimetres = 0.1;

// Writes the file into out, the surface read whole (on every core) as it is
// written. Line sets are not written: they have no volume. False when the
// file would hold more triangles than STL can count; then nothing is
// written. Shapes at a place that is not finite are left out.
bool writeStlWorld(OutputSink& out, const Scene& scene, const StlOptions& options);

}  // namespace molworld
