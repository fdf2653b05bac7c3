#pragma once
// Bonds drawn as open cylinders between two atom centres.
#include <cstdint>

#include "output/output_sink.h"

namespace molworld {

class Converter;

// Writes one top-level Transform holding a cylinder from atom a to atom b
// (both valid table indices). The cylinder reuses the last shape named BOND
// when its height is within 0.75 of the new one, unless forceNewShape; a new
// shape is named BOND (and its height remembered in lastBondHeight) only
// when defineShape. Never changes the atom table.
void writeBondCylinder(Converter& converter, OutputSink& out, std::int32_t a, std::int32_t b,
                       float red, float green, float blue, bool forceNewShape, bool defineShape);

}  // namespace molworld
