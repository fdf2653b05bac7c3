#pragma once
// The Appearance node that spheres and bond cylinders share: an image
// texture when one is set, else a plain diffuse colour.
#include "output/output_sink.h"
#include "style/style.h"

namespace molworld {

// Writes the appearance field of a Shape three tabs in; never writes both a
// texture and a colour.
void writeAppearance(OutputSink& out, const Appearance& appearance);

}  // namespace molworld
