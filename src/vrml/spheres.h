#pragma once
// Atoms drawn as spheres: one Transform per atom, each element's sphere
// defined at its first atom and referred to by name afterwards.
#include "output/output_sink.h"
#include "scene/spheres.h"

namespace molworld {

// Writes one sphere Shape named after its kind, with the kind's texture
// when it has one, else its colour. Never writes a Transform around it.
void writeSphereShape(OutputSink& out, const SphereKind& kind);

// Writes one top-level Transform per placed sphere, in order; a sphere of
// kNoSphere gets an empty children list. Each kind is defined in full at
// its first sphere of the pass (DEF named by its symbol), then used by name.
void writeAtomSpheres(OutputSink& out, const SphereSet& spheres);

}  // namespace molworld
