#pragma once
// Which way the ribbon lies about the spline at each residue of a run.
#include <vector>

#include "cartoon/backbone_spline.h"
#include "cartoon/cartoon_input.h"
#include "cartoon/vec3.h"

namespace molworld::cartoon {

// The unit spline tangent at u; where the curve stops (repeated guides) the
// chord to the neighbouring control point, else any unit vector.
Vec3 splineTangent(const BackboneSpline& spline, double u);

// Per residue of the run (the spline's control points), a unit vector
// across the ribbon, perpendicular to the spline at the residue: the
// direction from the guide to the orienting atom (the carbonyl O: it lies
// in the peptide plane, across a strand and along a helix's axis); without
// one, the perpendicular to the trace's bend (across a strand's pleat, along
// a helix's axis), else the neighbour's direction. Each is flipped where it
// would turn more than a quarter turn from the one before, so the ribbon
// never twists half round between residues, and along a strand averaged
// with its neighbours, so the sheet lies flat. Never returns a zero vector.
std::vector<Vec3> residueWidthDirections(const std::vector<const CartoonResidue*>& run,
                                         const BackboneSpline& spline);

}  // namespace molworld::cartoon
