#pragma once
// Hand-made molecules for the world writers' tests, their worlds written
// as the program writes them (gzip level 9) and read by a real VRML parser.
#include <filesystem>
#include <string>
#include <vector>

#include "output/output_sink.h"

namespace molworld {
class Converter;
class Molecule;
}  // namespace molworld

namespace molworld::testing {

struct HandAtom {
  char element;  // the second character of the atom name
  float x, y, z;
};

// Replaces the atom table with these atoms, every bond slot empty.
void placeAtoms(Molecule& molecule, const std::vector<HandAtom>& atoms);

// Points the molecule's output at a fresh string; the sink stays owned by the molecule.
StringSink& captureOutput(Molecule& molecule);

// Converts into file in displayMode and returns the parser's complaints
// (empty when clean); the conversion's own status must stay 0.
std::string worldComplaints(Converter& converter, int displayMode, const std::filesystem::path& file);

// Checks that every WIREFRAME line set's points pair up with its index lines:
// 2k and 2k + 1 for segment k, never an index past the points. Returns the
// segments seen.
std::size_t expectLineSetsAgree(const std::string& world);

// A valid 1 x 1 grey PNG image, for texture files that a viewer may open.
std::string tinyPng();

}  // namespace molworld::testing
