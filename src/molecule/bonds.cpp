// Bonds from distances and from CONECT records.
#include "molecule/molecule.h"

namespace molworld {

void Molecule::findBonds() {}

}  // namespace molworld
