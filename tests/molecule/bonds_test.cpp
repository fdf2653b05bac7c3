/*
 * Loads small PDB texts built by the helpers here and compares the bonds stored with a table
 * written as text. In that table "0.1: 2 3" means that atom 0 holds atoms 2 and 3 in group 1.
 * Atoms are counted from 0 in load order, and the groups are 0 for bonds found by distance, 1
 * covalent, 2 hydrogen bonds and 3 salt bridges. The atom of lower index holds a bond, in at most
 * eight slots a group. The last tests measure the listed bonds of real files and call the
 * molecule's own method directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "driver/converter.h"
#include "support/atom_table.h"
#include "support/real_files.h"
#include "support/test_support.h"

namespace molworld {
namespace {

using testing::atomLine;
using testing::bondTable;

// The null path leaves the converter without a file, and loadPdb then reads the text. A failed
// load is reported with EXPECT, as ASSERT cannot be used in a function that returns a value.
std::string loadedBonds(const std::string& text) {
  std::ostringstream console;
  Converter converter(nullptr, console);
  EXPECT_EQ(converter.loadPdb(std::make_unique<StringLineSource>(text)), 0);
  return bondTable(*converter.molecule);
}

// A hydrogen atom at the origin with the given serial: hydrogen never bonds
// by distance, so only the CONECT records fill its slots.
std::string hydrogen(int serial) { return atomLine(" H  ", 0, 0, 0, "HETATM", serial); }

// Hydrogens numbered 1 to count, as most files number their atoms.
std::string hydrogens(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += hydrogen(i);
  return text;
}

// A hydrogen whose serial field (columns 7-11) holds the text given.
std::string hydrogen(const std::string& serial) { return hydrogen(1).replace(6, 5, serial); }

// A CONECT record: each field right-justified in five columns from column 7
// (own serial, four bonded, two hydrogen-bonded, one salt-bridged, ...).
std::string conect(std::initializer_list<std::string> fields) {
  // An empty field becomes five blanks, and "12" gets three before it. The minimum keeps the
  // unsigned subtraction from wrapping for a text longer than five, which is added whole.
  std::string line = "CONECT";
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

// The serial stays 1 unless given, which is enough where bonds are found by distance; a CONECT
// record needs distinct ones.
std::string carbon(double x, double y = 0, double z = 0, int serial = 1) {
  return atomLine(" C  ", x, y, z, "ATOM  ", serial);
}

// A record with its alternate location (column 17) and element (columns
// 77-78) given.
std::string record(const std::string& name, char altLoc, const std::string& element, double x) {
  // Both positions count from 0, one less than the columns. The element must be two characters, as
  // " F", or the line changes its length.
  std::string line = atomLine(name, x, 0, 0);
  line[16] = altLoc;
  return line.replace(76, 2, element);
}

TEST(Bonds, DistanceTest) {
  // A phosphorus with nine oxygens in range (limit 1.88); the oxygens are
  // more than 1.30 apart, so they do not bond with each other.
  std::string phosphate = atomLine(" P  ", 0, 0, 0);
  // Neighbours on this ring of eight are 2 * 1.8 * sin(22.5 degrees) = 1.38 apart.
  for (int k = 0; k < 8; ++k)
    phosphate += atomLine(" O  ", 1.8 * std::cos(k * M_PI / 4), 1.8 * std::sin(k * M_PI / 4), 0);
  // The ninth stands above the ring, 1.8 from the phosphorus and 2.55 from the other oxygens. It
  // comes last in the text, so it is the one that finds no slot.
  phosphate += atomLine(" O  ", 0, 0, 1.8);
  // Pairs just inside and just outside a limit fix its value between them, as 1.55 and 1.57 do for
  // O-C at 1.56. In the case of increasing order, atoms 2 and 3 lie 3.0 apart, so they do not bond
  // with each other. In the last case atoms 0 and 2 are 0.3 apart, but conformers A and B stay
  // separate and each bonds with atom 1.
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
      // Other elements: non-metals and metalloids by their covalent radii.
      {"Se-C of selenomethionine at 1.95 bond (limit 2.11)", record("SE  ", ' ', "SE", 0) + carbon(1.95),
       "0.0: 1\n"},
      {"Se-C at 2.15 do not bond", record("SE  ", ' ', "SE", 0) + carbon(2.15), ""},
      {"C-F at 1.35 bond (limit 1.48)", carbon(0) + record(" F  ", ' ', " F", 1.35), "0.0: 1\n"},
      {"C-Br at 1.94 bond (limit 2.11)", record("BR  ", ' ', "BR", 0) + carbon(1.94), "0.0: 1\n"},
      {"C-I at 2.14 bond (limit 2.30)", carbon(0) + record(" I  ", ' ', " I", 2.14), "0.0: 1\n"},
      {"B-C at 1.60 bond (limit 1.75)", record(" B  ", ' ', " B", 0) + carbon(1.6), "0.0: 1\n"},
      {"a chloride ion 3.1 from a nitrogen does not bond",
       record("CL  ", ' ', "CL", 0) + record(" N  ", ' ', " N", 3.1), ""},
      {"metals never bond by distance",
       record("ZN  ", ' ', "ZN", 0) + record(" N  ", ' ', " N", 1.2) + record("FE  ", ' ', "FE", 0.5) +
           record("MG  ", ' ', "MG", 2) + record("NA  ", ' ', "NA", 2.1),
       ""},
      {"nor noble gases", record("XE  ", ' ', "XE", 0) + carbon(1.5), ""},
      {"nor without its element columns", atomLine("ZN  ", 0, 0, 0) + carbon(1.5), "0.0: 1\n"},
      {"alternate conformers A and B never bond",
       record(" C  ", 'A', " C", 0) + record(" C  ", 'B', " C", 0.5) + record(" C  ", 'A', " C", 1.5),
       "0.0: 2\n"},
      {"an atom of every conformer bonds with both",
       record(" C  ", 'A', " C", 0) + carbon(1.5) + record(" C  ", 'B', " C", 0.3), "0.0: 1\n1.0: 2\n"},
  });
}

TEST(Bonds, ConectRecords) {
  // The numbered serials are the index plus 1, so partner "4" shows as 3. In the record with all
  // fields, 2 to 5 are covalent, 6, 7, 9 and 10 hydrogen bonds, 8 and 11 salt bridges. A partner
  // field needs five characters, and the line end may be the fifth: "   3" counts with a line feed
  // after it and not without. In the full-group case the last record adds nothing because atom 0,
  // the lower one, has no slot left.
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
       carbon(0, 0, 0, 1) + carbon(1.5, 0, 0, 2) + conect({"1", "2"}), "0.0: 1\n0.1: 1\n"},
      {"lower case conect is no record", hydrogens(2) + "conect    1    2\n", ""},
  });
}

// A CONECT serial names the atom record that carries it in columns 7-11,
// wherever that record stands in the table.
TEST(Bonds, ConectNamesAtomsByTheirSerialNumbers) {
  // It takes serial 3 without being an atom, so serial 4 belongs to the atom of index 2.
  const std::string ter = "TER       3      ALA A   1\n";
  // Taking the serial less 1 as the index would fail here. In hybrid-36, A0000 follows 99999 and
  // stands for 100000; such serials fill their five columns, so the fields of the record touch.
  checkCases({
      {"a TER record takes a serial", hydrogen(1) + hydrogen(2) + ter + hydrogen(4) + conect({"2", "4"}),
       "1.1: 2\n"},
      {"serials that skip", hydrogen(10) + hydrogen(20) + hydrogen(30) + conect({"30", "10"}), "0.1: 2\n"},
      {"serials in another order than the atoms",
       hydrogen(3) + hydrogen(1) + hydrogen(2) + conect({"1", "2", "3"}), "0.1: 1\n1.1: 2\n"},
      {"five-digit serials are read whole",
       hydrogen(9999) + hydrogen(10000) + hydrogen(99999) + conect({"10000", "99999", "9999"}),
       "0.1: 1\n1.1: 2\n"},
      {"hybrid-36 serials past 99,999",
       hydrogen("99999") + hydrogen("A0000") + hydrogen("A0001") + "CONECTA000099999\nCONECTA0001A0000\n",
       "0.1: 1\n1.1: 2\n"},
      {"a partner that names no atom leaves its bond out",
       hydrogens(2) + conect({"1", "3", "2", "*****", "A0000"}), "0.1: 1\n"},
      {"an own serial that names no atom ignores the record", hydrogens(2) + conect({"3", "1"}), ""},
      {"where two atoms carry one serial, the first",
       hydrogen(5) + hydrogen(5) + hydrogen(6) + conect({"6", "5"}), "0.1: 2\n"},
      {"an atom without a serial is named by none",
       hydrogen("*****") + hydrogen("     ") + hydrogen(1) + conect({"*****", "1"}) + conect({"1", ""}), ""},
      {"after the stop line, by serial too",
       hydrogen(7) + hydrogen(8) + "END \n" + hydrogen(1) + conect({"8", "7"}) + conect({"1", "7"}),
       "0.1: 1\n"},
  });
}

// No covalent bond or metal link is longer than 3 A, no hydrogen bond or
// salt bridge longer than 4 A (1LCD's Watson-Crick pairs reach 3.44): a
// listed bond that is joins atoms that its record does not name.
TEST(Bonds, NoListedBondOfARealFileIsLongerThanItsKindAllows) {
  int listed = 0;
  for (const std::filesystem::path& input : testing::realPdbCollection()) {
    SCOPED_TRACE(input.filename().string());
    std::ostringstream console;
    Converter converter(input.c_str(), console);
    const Molecule& m = *converter.molecule;
    // Group numbers run from Covalent to SaltBridge without a gap; the distance bonds of group 0
    // stay out, since no record lists them.
    for (std::int32_t i = 0; i < m.atomCount; ++i)
      for (int group = Covalent; group <= SaltBridge; ++group)
        for (std::int32_t partner : m.atoms[i].bonds[group]) {
          // An empty slot holds no index, so it must not reach the lookup in atoms below.
          if (partner == kEmptySlot) continue;
          const Atom &a = m.atoms[i], &b = m.atoms[partner];
          double length = std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
          EXPECT_LE(length, group == Covalent ? 3.0 : 4.0)
              << "atoms " << a.serial << " and " << b.serial << ", group " << group;
          ++listed;
        }
  }
  // Keeps the test from passing when no file was found or no bond was read.
  EXPECT_GE(listed, 398) << "the files of tests/data and examples/ alone list 398";
}

TEST(Bonds, AddConectBondIgnoresBadArguments) {
  std::ostringstream console;
  Converter converter(nullptr, console);
  ASSERT_EQ(converter.loadPdb(std::make_unique<StringLineSource>(hydrogens(2))), 0);
  Molecule& m = *converter.molecule;
  // The offset 11 used below counts from 0: it is column 12, where the first partner field starts.
  std::string line = conect({"1", "2"});
  m.addConectBond(Spare, line, 11, 0);
  m.addConectBond(Inferred, line, 11, 0);
  m.addConectBond(Covalent, line, 11, 2);   // own index beyond the table
  m.addConectBond(Covalent, line, 11, -1);  // and below it
  m.addConectBond(Covalent, line, 200, 0);  // offset beyond the line
  EXPECT_EQ(bondTable(m), "");
  // The same line with good arguments stores its bond, so the empty table above is due to the
  // arguments alone.
  m.addConectBond(Covalent, line, 11, 0);
  EXPECT_EQ(bondTable(m), "0.1: 1\n");
}

}  // namespace
}  // namespace molworld
