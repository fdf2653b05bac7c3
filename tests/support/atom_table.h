#pragma once
// A loaded atom table as text, one atom a line with every field (the
// coordinates exactly, as hexadecimal floats), so that two tables compare
// as strings and a difference shows where it is.
#include <string>

#include "molecule/molecule.h"

namespace molworld::testing {

// An atom as a record with letter in column 14 and no element columns gives
// it, at (x, y, z).
Atom atomWithLetter(char letter, float x, float y, float z);

enum class WithBonds { None, Inferred, All };

enum class WithSerial { No, Yes };

// "index letter element [name] [residueName] residueNumber insertionCode
// [chain] [altLoc] ATOM|HETATM bFactor x y z #serial | groups" for every
// atom; characters that do not print show as \xNN. The serial is left out
// where asked: TER records take serials in PDB files, not in mmCIF.
std::string atomTable(const Molecule& molecule, WithBonds bonds = WithBonds::All,
                      WithSerial serial = WithSerial::Yes);

// Every filled bond group of every atom, one line each: "atom.group: slots".
// A gap in a group would show as -1.
std::string bondTable(const Molecule& molecule);

}  // namespace molworld::testing
