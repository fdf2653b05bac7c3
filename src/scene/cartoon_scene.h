#pragma once
// What CARTOON draws: the cartoon of the polymer chains and, beside it, the
// ligands, ions and metals as ball and stick.
#include "molecule/molecule.h"
#include "scene/scene.h"
#include "style/style.h"

namespace molworld {

// The cartoon (cartoon/cartoon.h) coloured per residue by the style's
// scheme, by chain where it names none; the atoms beside it (scene/
// beside_atoms.h) in scene.spheres and scene.cylinders; waters never; the
// camera by the Viewpoint rule over the box, from the origin, of the
// cartoon's vertices and the drawn atoms. A molecule without a polymer gives
// the atoms beside it alone. Never changes the molecule; throws only
// std::bad_alloc.
Scene cartoonScene(const Molecule& molecule, const Style& style);

}  // namespace molworld
