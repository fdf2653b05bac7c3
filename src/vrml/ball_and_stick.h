#pragma once
// BALLANDSTICK: small spheres and one cylinder per stored bond.
namespace molworld {

class Converter;

// Writes the body of the world into the molecule's output.
void writeBallAndStick(Converter& converter);

}  // namespace molworld
