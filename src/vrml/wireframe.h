#pragma once
// WIREFRAME: the line sets as coloured IndexedLineSets.
#include "output/output_sink.h"
#include "scene/line_sets.h"

namespace molworld {

// Writes one Shape per non-empty line set, in line-set order; each set's
// points are numbered from 0. Writes nothing for an empty set.
void writeWireframe(OutputSink& out, const LineSets& lineSets);

// Writes the opening of one line-set Shape in the given emissive colour, up
// to and including "point [". Writes nothing else.
void writeLineSetHead(OutputSink& out, const Rgb& color);

}  // namespace molworld
