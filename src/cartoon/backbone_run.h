#pragma once
// One unbroken run of a chain's trace as one closed piece.
#include <vector>

#include "cartoon/backbone_spline.h"
#include "cartoon/cartoon_input.h"
#include "cartoon/cartoon_mesh.h"
#include "cartoon/cartoon_style.h"
#include "cartoon/cross_section.h"

namespace molworld::cartoon {

// Appends the run's tube to the mesh: segmentsPerResidue rings between
// guides, each turned by the peptide planes and shaped by the residue's
// class (ribbon, arrow, loop, nucleic acid tube), plus a second ring just
// after each arrow's shoulder; rings closer than 0.01 A to the one before
// are left out, and sections are narrowed where the trace bends more
// tightly than they are wide. A run of one residue is an ellipsoid.
// Returns the run's spline, which the bases hang from. Needs a non-empty
// run of finite guides.
BackboneSpline addBackboneRun(const std::vector<const CartoonResidue*>& run, const CartoonStyle& style,
                              const ProfileTable& profile, CartoonMesh& mesh);

}  // namespace molworld::cartoon
