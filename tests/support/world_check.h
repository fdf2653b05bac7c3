#pragma once
// Hand-made molecules for the world writers' tests, their worlds written
// as the program writes them (gzip level 9) and read by a real VRML parser.
#include <filesystem>
#include <string>
#include <vector>

#include "driver/output_format.h"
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

// The world of the converter's molecule and style in displayMode, as
// convert writes it into a string: VRML, unless another format is asked.
std::string worldText(Converter& converter, int displayMode, OutputFormat format = OutputFormat::Vrml);
// The same without the frame ahead of the display mode's body.
std::string worldBody(Converter& converter, int displayMode);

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
