#pragma once
// The atoms a cartoon shows beside it, as ball and stick.
#include "cartoon/molecule_trace.h"
#include "molecule/molecule.h"
#include "scene/cylinders.h"
#include "scene/spheres.h"
#include "style/style.h"

namespace molworld {

struct BesideShapes {
  SphereSet spheres;  // the drawn atoms only, in table order
  CylinderSet cylinders;
};

// The trace's atoms beside the cartoon (ligands, ions, metals, modified
// residues' side chains; never water), and where a ligand is bonded by
// distance or CONECT to an atom of a traced residue (a glycan on an
// asparagine, a haem's iron on a histidine), the atoms of that residue on
// the shortest bonded path from there to its guide (CA, P), so that the link
// reaches the cartoon; the atom alone where no path leads there. Spheres of
// BALLANDSTICK's radius in their element's colour (in the style's look)
// whatever the scheme colours the cartoon by; a cylinder, by bond kind, for
// every bond of any kind between two drawn atoms. Never changes the molecule.
BesideShapes besideShapes(const Molecule& molecule, const cartoon::MoleculeTrace& trace, const Style& style);

}  // namespace molworld
