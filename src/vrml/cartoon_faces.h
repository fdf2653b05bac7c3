#pragma once
// CARTOON's mesh as VRML: one Shape holding one IndexedFaceSet whose
// points every triangle that meets there shares, with a normal and a colour
// per point.
#include "output/output_sink.h"
#include "scene/cartoon_shapes.h"

namespace molworld {

// Writes the Shape of the cartoon's mesh into out: a white Material (which
// the Color node's per-point colours replace), the points, their colours,
// their normals (both indexed by the face indices themselves) and the
// triangles, counter-clockwise seen from outside; the face set is solid,
// each piece being closed. Writes nothing for an empty mesh.
void writeCartoonFaces(OutputSink& out, const CartoonShapes& cartoon);

}  // namespace molworld
