#pragma once
// The secondary structure of each residue: helix, strand or other, as the
// file states it for its chain, or as the DSSP method finds it.
#include <cstdint>
#include <vector>

#include "molecule/molecule.h"
#include "secondary/model_residues.h"
#include "secondary/secondary_code.h"

namespace molworld {

enum class StructureSource : std::uint8_t {
  None,      // no amino acid: nucleotides, ligands, water
  File,      // the file's HELIX and SHEET records (mmCIF _struct_conf, _struct_sheet_range)
  Computed,  // the DSSP assignment
};

struct ResidueStructure {
  SecondaryClass kind = SecondaryClass::Other;
  StructureSource source = StructureSource::None;
};

// One entry per residue of model, in its order. The amino acids of a chain
// that the file's ranges name take their class from those ranges: every
// helix class as helix, strands as strand, the rest other (a residue in
// both is helix). The amino acids of every other chain take the class of
// their DSSP code (H, G, I helix; E, B strand), assigned over all chains at
// once so that sheets between chains count. A range is matched by residue
// ids: from the one residue it starts at to the one it ends at where both
// are found once in the chain, else every residue whose number and
// insertion code lie between its ends (each copy of a chain that repeats
// its ids). A range across two chains is passed over. Throws only
// std::bad_alloc.
std::vector<ResidueStructure> residueStructure(const Molecule& molecule, const ModelResidues& model);

}  // namespace molworld
