#pragma once
// WIREFRAME: bonds as coloured line segments.
namespace molworld {

class Converter;

// Writes the body of the world into the molecule's output.
void writeWireframe(Converter& converter);

}  // namespace molworld
