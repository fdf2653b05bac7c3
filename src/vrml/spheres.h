#pragma once
// Atoms drawn as spheres: one Transform per atom, each element's sphere
// defined at its first atom and referred to by name afterwards.
#include "output/output_sink.h"

namespace molworld {

class Converter;

// The radius text of the spheres of one pass.
struct SphereRadii {
  // One radius for every element; none: each element's own SPACEFILL radius.
  const char* everyElement = nullptr;
};

// Writes one sphere Shape named after the element letter, with the letter's
// texture when the converter has one, else the given colour. Never writes a
// Transform around it.
void writeSphereShape(const Converter& converter, OutputSink& out, char letter, float red,
                      float green, float blue, const char* radius);

// Writes one top-level Transform per atom, in table order, into the
// molecule's output; atoms of letters other than C, N, O, H, P, S get an
// empty children list. Never changes the atom table or the converter.
void writeAtomSpheres(const Converter& converter, SphereRadii radii);

}  // namespace molworld
