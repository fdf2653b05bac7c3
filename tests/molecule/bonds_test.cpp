/*
 * Checks which bonds a molecule holds after PDB text is loaded, both those found from atom
 * distances and those listed in CONECT records. Helpers build the records as text, and a table
 * case goes through one load and is compared with a printed bond table. A table line reads
 * "atom.group: partners" with indexes from 0, while CONECT serials count from 1, so serial 1 is
 * atom 0. Group 0 holds distance bonds, 1 covalent, 2 hydrogen and 3 salt-bridge bonds. The last
 * test calls addConectBond directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "driver/converter.h"
#include "support/atom_table.h"
#include "support/test_support.h"

namespace molworld {
namespace {

using testing::atomLine;
using testing::bondTable;

std::string loadedBonds(const std::string& text) {
  // The converter gets no path, so the text reaches it through loadPdb alone. A failed load is
  // reported without ending the function, and the table is still read from the molecule.
  std::ostringstream console;
  Converter converter(nullptr, console);
  EXPECT_EQ(converter.loadPdb(std::make_unique<StringLineSource>(text)), 0);
  return bondTable(*converter.molecule);
}

// Hydrogen atoms at the origin: they never bond by distance, so only the
// CONECT records fill their slots.
std::string hydrogens(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += atomLine(" H  ", 0, 0, 0);
  return text;
}

// A CONECT record: each field right-justified in five columns from column 7
// (own serial, four bonded, two hydrogen-bonded, one salt-bridged, ...).
std::string conect(std::initializer_list<std::string> fields) {
  std::string line = "CONECT";
  // The min keeps the unsigned subtraction from wrapping when a field is longer than five
  // characters. An empty string gives a blank field, so later partners keep their columns.
  for (const std::string& f : fields) line += std::string(5 - std::min<std::size_t>(5, f.size()), ' ') + f;
  return line + "\n";
}

struct Case {
  const char* name;
  std::string text;
  const char* expected;
};

void checkCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(loadedBonds(c.text), c.expected);
  }
}

std::string carbon(double x, double y = 0, double z = 0) { return atomLine(" C  ", x, y, z); }

// A record with its alternate location (column 17) and element (columns
// 77-78) given.
std::string record(const std::string& name, char altLoc, const std::string& element, double x) {
  std::string line = atomLine(name, x, 0, 0);
  // Offsets count from 0, so 16 is column 17 and 76 is column 77. The element must be two
  // characters, as in " C", or the rest of the line would shift.
  line[16] = altLoc;
  return line.replace(76, 2, element);
}

TEST(Bonds, DistanceTest) {
  // A phosphorus with nine oxygens in range (limit 1.88); the oxygens are
  // more than 1.30 apart, so they do not bond with each other.
  std::string phosphate = atomLine(" P  ", 0, 0, 0);
  // Steps of 45 degrees on a circle of radius 1.8 put neighbours 2 * 1.8 * sin(22.5) = 1.38 apart.
  // The ninth oxygen, above the centre, is 2.55 from the others and has index 9, the partner that
  // finds no slot.
  for (int k = 0; k < 8; ++k)
    phosphate += atomLine(" O  ", 1.8 * std::cos(k * M_PI / 4), 1.8 * std::sin(k * M_PI / 4), 0);
  phosphate += atomLine(" O  ", 0, 0, 1.8);
  // An empty expected text means no bond at all. In the first conformer case B lies 1.0 from the
  // second A, well in range, yet only A at 0 and A at 1.5 bond. In the second, the carbon without
  // a letter is 1.5 from A and 1.2 from B and bonds with both.
  checkCases({
      {"C-C at 1.80 bond", carbon(0) + carbon(1.8), "0.0: 1\n"},
      {"C-C at the limit 1.82 bond", carbon(0) + carbon(1.82), "0.0: 1\n"},
      {"C-C at 1.90 do not bond", carbon(0) + carbon(1.9), ""},
      {"O-C at 1.55 bond (limit 1.56)", atomLine(" O  ", 0, 0, 0) + carbon(0, 1.55), "0.0: 1\n"},
      {"O-C at 1.57 do not bond", atomLine(" O  ", 0, 0, 0) + carbon(0, 1.57), ""},
      {"N-S across all axes", atomLine(" N  ", 1, 1, 1) + atomLine(" S  ", 2, 2, 2), "0.0: 1\n"},
      {"C-H never bond", carbon(0) + atomLine(" H  ", 1, 0, 0), ""},
      {"H-H never bond", atomLine(" H  ", 0, 0, 0) + atomLine(" H  ", 0.5, 0, 0), ""},
      {"other letters never bond", atomLine("CA  ", 0, 0, 0) + carbon(1) + atomLine(" c  ", 0, 1, 0), ""},
      {"partners of higher index, in increasing order", carbon(0) + carbon(50) + carbon(1.5) + carbon(-1.5),
       "0.0: 2 3\n"},
      {"nine neighbours keep the first eight", phosphate, "0.0: 1 2 3 4 5 6 7 8\n"},
      {"zinc named as its element is no nitrogen", record("ZN  ", ' ', "ZN", 0) + carbon(1.5), ""},
      {"nor without its element columns", atomLine("ZN  ", 0, 0, 0) + carbon(1.5), "0.0: 1\n"},
      {"alternate conformers A and B never bond",
       record(" C  ", 'A', " C", 0) + record(" C  ", 'B', " C", 0.5) + record(" C  ", 'A', " C", 1.5),
       "0.0: 2\n"},
      {"an atom of every conformer bonds with both",
       record(" C  ", 'A', " C", 0) + carbon(1.5) + record(" C  ", 'B', " C", 0.3), "0.0: 1\n1.0: 2\n"},
  });
}

TEST(Bonds, ConectRecords) {
  // Serials are looked up by position, so with three hydrogens serial 4 is out of range. In the
  // full-group case two records of four partners fill the eight slots of atom 0; partners 10 and
  // 11 are dropped, and so is the bond listed from atom 11, because it too belongs to the lower
  // atom 0.
  checkCases({
      {"partners of one record fill consecutive slots", hydrogens(4) + conect({"1", "2", "3", "4"}),
       "0.1: 1 2 3\n"},
      {"a bond listed from both atoms is stored twice",
       hydrogens(4) + conect({"1", "2", "3", "4"}) + conect({"2", "1"}), "0.1: 1 2 3 1\n"},
      {"each partner field in its group",
       hydrogens(11) + conect({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}),
       "0.1: 1 2 3 4\n"
       "0.2: 5 6 8 9\n"
       "0.3: 7 10\n"},
      {"a lower partner holds the bond", hydrogens(3) + conect({"3", "1", "", "", "", "2"}),
       "0.1: 2\n"
       "1.2: 2\n"},
      {"a self-bond holds the atom's own index", hydrogens(2) + conect({"2", "2"}), "1.1: 1\n"},
      {"five-digit serials read from their last four columns", hydrogens(234) + conect({"10001", "10234"}),
       "0.1: 233\n"},
      {"blank, 0, negative and out-of-range own serials",
       hydrogens(3) + conect({"", "2"}) + conect({"0", "2"}) + conect({"-1", "2"}) + conect({"4", "2"}), ""},
      {"blank, 0, negative and out-of-range partners",
       hydrogens(3) + conect({"1", "", "0", "-2", "4"}) + conect({"1", "", "", "", "3"}), "0.1: 2\n"},
      {"a record cut short after column 16 reads one partner",
       hydrogens(3) + conect({"2", "3", "3"}) + "CONECT    1    2\n", "0.1: 1\n1.1: 2 2\n"},
      {"a field cut by the end of the input is skipped", hydrogens(3) + "CONECT    1    2   3", "0.1: 1\n"},
      {"a field that ends in the line end is read", hydrogens(3) + "CONECT    1    2   3\n", "0.1: 1 2\n"},
      {"records after ENDMDL and END are read, atoms are not",
       hydrogens(3) + "ENDMDL\n" + hydrogens(2) + "END" + std::string(77, ' ') + "\n" +
           conect({"1", "2", "5"}),
       "0.1: 1\n"},
      {"a full group drops further bonds",
       hydrogens(11) + conect({"1", "2", "3", "4", "5"}) + conect({"1", "6", "7", "8", "9"}) +
           conect({"1", "10", "11"}) + conect({"11", "1"}),
       "0.1: 1 2 3 4 5 6 7 8\n"},
      {"a distance bond also listed as covalent is in both groups",
       carbon(0) + carbon(1.5) + conect({"1", "2"}), "0.0: 1\n0.1: 1\n"},
      {"lower case conect is no record", hydrogens(2) + "conect    1    2\n", ""},
  });
}

TEST(Bonds, AddConectBondIgnoresBadArguments) {
  std::ostringstream console;
  Converter converter(nullptr, console);
  ASSERT_EQ(converter.loadPdb(std::make_unique<StringLineSource>(hydrogens(2))), 0);
  Molecule& m = *converter.molecule;
  std::string line = conect({"1", "2"});
  // Offset 12 is column 13, the second column of the first partner field: the number is read from
  // the last four of its five columns. The final argument is the own atom's index, not its serial.
  m.addConectBond(Spare, line, 12, 0);
  m.addConectBond(Inferred, line, 12, 0);
  m.addConectBond(Covalent, line, 12, 2);   // own index beyond the table
  m.addConectBond(Covalent, line, 12, -1);  // and below it
  m.addConectBond(Covalent, line, 200, 0);  // offset beyond the line
  EXPECT_EQ(bondTable(m), "");
  // The same line and offset with a valid kind and index store the bond, so each refusal above
  // came from its one changed argument.
  m.addConectBond(Covalent, line, 12, 0);
  EXPECT_EQ(bondTable(m), "0.1: 1\n");
}

}  // namespace
}  // namespace molworld
