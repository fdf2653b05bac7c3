#pragma once
// SURFACE: the molecular surface computed by ./surf.
namespace molworld {

class Converter;

// Writes the body of the world into the molecule's output.
void writeSurface(Converter& converter);

}  // namespace molworld
