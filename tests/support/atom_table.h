#pragma once
// A loaded atom table as text, one atom a line with every field (the
// coordinates exactly, as hexadecimal floats), so that two tables compare
// as strings and a difference shows where it is.
#include <string>

#include "molecule/molecule.h"

namespace molworld::testing {

enum class WithBonds { None, Inferred, All };

// "index name residueName residueNumber altLoc x y z | groups" for every
// atom; characters that do not print show as \xNN.
std::string atomTable(const Molecule& molecule, WithBonds bonds = WithBonds::All);

// Every filled bond group of every atom, one line each: "atom.group: slots".
// A gap in a group would show as -1.
std::string bondTable(const Molecule& molecule);

}  // namespace molworld::testing
