/*
 * Fills molecules by hand, converts them to strings or files, and checks the resulting text.
 * worldBody builds on worldText, and worldComplaints passes a written file to the VRML parser.
 * Mismatches are recorded as gtest expectations, so the helpers carry on after one.
 */
#include "support/world_check.h"

#include <gtest/gtest.h>

#include <sstream>

#include "driver/converter.h"
#include "support/atom_table.h"
#include "support/vrml_parser.h"

namespace molworld::testing {

void placeAtoms(Molecule& molecule, const std::vector<HandAtom>& atoms) {
  molecule.atomCount = static_cast<std::int32_t>(atoms.size());
  molecule.atoms = std::make_unique<Atom[]>(atoms.size());
  Atom* atom = molecule.atoms.get();
  for (const HandAtom& hand : atoms) *atom++ = atomWithLetter(hand.element, hand.x, hand.y, hand.z);
}

std::string worldText(Converter& converter, int displayMode, OutputFormat format) {
  auto sink = std::make_unique<StringSink>();
  // The reference is taken before the move empties sink; reading it after convert relies on the
  // converter still holding the sink.
  StringSink& text = *sink;
  converter.convert(std::move(sink), displayMode, format);
  return text.text();
}

std::string worldBody(Converter& converter, int displayMode) {
  std::string frame = worldText(converter, 0);
  std::string world = worldText(converter, displayMode);
  // Display mode 0 yields the frame alone, so it must be an exact prefix of any other mode's
  // world.
  EXPECT_EQ(world.substr(0, frame.size()), frame);
  return world.substr(frame.size());
}

std::string worldComplaints(Converter& converter, int displayMode, const std::filesystem::path& file) {
  converter.convert(file.string(), displayMode, "w9");
  std::string complaints = vrmlParserComplaints(file);
  // A failed conversion counts as a complaint even when the parser accepts the file.
  if (converter.status != 0) complaints += "conversion status " + std::to_string(converter.status) + "\n";
  return complaints;
}

std::size_t expectLineSetsAgree(const std::string& world) {
  std::istringstream text(world);
  std::size_t segments = 0;
  for (std::string line; std::getline(text, line);) {
    if (line != "\t\t\tpoint [") continue;
    std::size_t points = 0, lines = 0;
    while (std::getline(text, line) && line != "\t\t\t]") ++points;
    std::getline(text, line);
    std::getline(text, line);
    EXPECT_EQ(line, "\t\tcoordIndex [");
    while (std::getline(text, line) && line != "\t\t]") {
      // Two segments need the lines "0 , 1 , -1," and "2 , 3 , -1," and, below, exactly 4 points.
      // A world without line sets returns 0, which the caller must check.
      EXPECT_EQ(line, "\t\t\t" + std::to_string(2 * lines) + " , " + std::to_string(2 * lines + 1) + " , -1,");
      ++lines;
    }
    EXPECT_GT(lines, 0u);
    EXPECT_EQ(points, 2 * lines);
    segments += lines;
  }
  return segments;
}

std::string tinyPng() {
  static const unsigned char kBytes[] = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
      0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
      0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x78,
      0xda, 0x63, 0x68, 0x68, 0x68, 0x00, 0x00, 0x03, 0x04, 0x01, 0x81, 0x75, 0x2e, 0x01,
      0xbc, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
  // The length is passed because the bytes contain zeros, where a C string would end.
  return std::string(reinterpret_cast<const char*>(kBytes), sizeof kBytes);
}

}  // namespace molworld::testing
