#pragma once
// Small chains made in code for the cartoon's tests: ideal shapes whose
// guides and orienting atoms lie where real ones would.
#include <vector>

#include "cartoon/cartoon_input.h"
#include "scene/cartoon_shapes.h"

namespace molworld::testing {

// An ideal alpha helix along z: CA 2.3 A from the axis, 100 degrees and
// 1.5 A per residue, each carbonyl O ahead along the axis.
cartoon::CartoonChain idealHelix(int residues, int firstKey = 0);

// An antiparallel hairpin: a strand of `strand` residues along x (pleated
// in z, carbonyls alternating across the sheet in y), a turn of two loop
// residues, and the strand back 4.8 A away.
cartoon::CartoonChain twoStrandSheet(int strand, int firstKey = 0);

// An irregular coil of loop residues about 3.8 A apart.
cartoon::CartoonChain coil(int residues, int firstKey = 0);

// One strand of ideal B-DNA along z (P 8.9 A from the axis, 36 degrees and
// 3.38 A per nucleotide), purines and pyrimidines alternating, each base a
// regular ring (and fused pentagon) in the plane across the axis.
cartoon::CartoonChain nucleicStrand(int residues, int firstKey = 0);

// The parts joined into one chain, each moved to go on 3.8 A past the end
// of the one before, along that end's last step; keys renumbered in order.
cartoon::CartoonChain continued(const std::vector<cartoon::CartoonChain>& parts);

// The chain's residues as one run, in order.
std::vector<const cartoon::CartoonResidue*> runOf(const cartoon::CartoonChain& chain);

// The rings of one base made as above, lying in the xy plane.
cartoon::BaseAtoms regularBase(bool purine);

// A cartoon of one piece for the writers' tests: a tetrahedron (corners at
// the origin and on the three axes, wound outwards) of two residues, the
// origin and x corners of key 0 in (0.2, 1, 0.2), y and z of key 1 in
// (1, 0, 0.5).
CartoonShapes tetrahedronCartoon();

}  // namespace molworld::testing
