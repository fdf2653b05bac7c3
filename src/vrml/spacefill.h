#pragma once
// SPACEFILL: one sphere per atom, sized by element.
namespace molworld {

class Converter;

// Writes the body of the world into the molecule's output.
void writeSpacefill(Converter& converter);

}  // namespace molworld
