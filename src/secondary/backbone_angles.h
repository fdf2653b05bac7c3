#pragma once
// The main-chain angles the assignment reads beyond hydrogen bonds.
#include <vector>

#include "secondary/peptide_chain.h"

namespace molworld {

// 360 stands for an angle that is not defined (at a chain break or end).
constexpr float kNoAngle = 360;

struct BackboneAngles {
  float phi = kNoAngle, psi = kNoAngle;  // torsions in degrees, -180 to 180
  float kappa = kNoAngle;                // CA(i-2)->CA(i) against CA(i)->CA(i+2), 0 to 180
};

// The angles of every residue of chain; never reads across a break. Kappa
// also needs the five residues to be neighbours in the caller's list.
std::vector<BackboneAngles> backboneAngles(const std::vector<Peptide>& chain);

}  // namespace molworld
