#pragma once
// Bonds drawn as open cylinders between two atom centres.
#include "output/output_sink.h"
#include "scene/cylinders.h"

namespace molworld {

// What one document remembers of its cylinders: the height of the last
// shape named BOND, and whether there is one yet.
struct BondShapeMemory {
  float lastBondHeight = 0;
  bool bondShapeDefined = false;
};

// Writes one top-level Transform holding the cylinder in the look and
// radius of its kind. It reuses the last
// shape named BOND when its height is within 0.75 of the new one, unless
// forceNewShape; a new shape is named BOND (and its height remembered)
// only when defineShape. A reused shape keeps the height and look of the
// bond that defined it.
void writeBondCylinder(BondShapeMemory& memory, OutputSink& out, const PlacedCylinder& cylinder,
                       const CylinderKind& kind, bool forceNewShape, bool defineShape);

// Writes every cylinder of the set in order, as BALLANDSTICK does: each
// may reuse the shape before it, and every new one is named BOND. A painted
// set's cylinders are instead each its kind's shape (DEF by the kind's name
// at its first cylinder, USE after) of unit height, stretched by the
// Transform's scale to the cylinder's own.
void writeBondCylinders(OutputSink& out, const CylinderSet& cylinders);

}  // namespace molworld
