#pragma once
// The bases of a nucleic acid run: a rod from the backbone to each base,
// and in the slab shape a flat prism over the base's rings.
#include <vector>

#include "cartoon/backbone_spline.h"
#include "cartoon/cartoon_input.h"
#include "cartoon/cartoon_mesh.h"
#include "cartoon/cartoon_style.h"
#include "cartoon/cross_section.h"

namespace molworld::cartoon {

// Appends, for each nucleotide of the run with the atoms for it, its rod
// (from the point of the spline nearest its anchor) and, for the slab
// shape, its slab; a base whose rings are missing or misshapen (a ring
// folded over, atoms on top of one another) gets the stick shape instead.
// Each rod and slab is a closed piece of its own. Never adds a piece with
// degenerate triangles.
void addBasePieces(const std::vector<const CartoonResidue*>& run, const BackboneSpline& spline,
                   const CartoonStyle& style, const ProfileTable& profile, CartoonMesh& mesh);

// Appends the closed prism of half thickness halfThickness over one base's
// rings; false (and nothing added) when they do not make one.
bool addBaseSlab(const BaseAtoms& base, double halfThickness, std::int32_t key, CartoonMesh& mesh);

}  // namespace molworld::cartoon
