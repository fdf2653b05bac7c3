#pragma once
// The spheres a molecular surface is computed from, grouped by colour: which
// atoms, how large, and which group each belongs to.
#include <cstdint>
#include <vector>

#include "molecule/molecule.h"
#include "scene/surface_groups.h"
#include "secondary/residue_table.h"
#include "style/style.h"

namespace molworld {

struct SurfaceSphere {
  std::int32_t atom;  // its index in the atom table
  float radius;
};

struct SurfaceSpheres {
  SurfaceGroupTable groups;            // ranges filled, every group Unopened
  std::vector<SurfaceSphere> spheres;  // by sphere index: group after group, each in table order
};

// True for a residue the standard look leaves out of the surface: a water,
// or an ion (a ligand whose atoms all bear one name, the same atom in each
// conformer, of a metal or a halogen: ZN, NA, CL, IOD).
bool leftOutOfSurface(const Molecule& molecule, const ResidueRow& residue);

// The classic look takes the atoms of C, N, O, H, P and S by their letter,
// each of its classic radius; the standard look every atom of an element,
// of its van der Waals radius, but the waters and ions. Coloured by element
// the groups stand in the order C, N, H, O, S, P (in the classic look all
// six, even empty), then the other elements by atomic number; in any other
// scheme in the order of their first atom. Never changes the molecule;
// throws only std::bad_alloc.
SurfaceSpheres surfaceSpheres(const Molecule& molecule, const Style& style);

}  // namespace molworld
