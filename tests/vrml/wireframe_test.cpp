#include "vrml/wireframe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <vector>

#include "driver/converter.h"
#include "support/test_support.h"
#include "support/vrml_parser.h"
#include "support/world_check.h"
#include "vrml/world.h"

namespace molworld {
namespace {

struct TestAtom {
  const char* name;  // the two name characters; the second is the element letter
  float x, y, z;
};

// A bond slot filled by hand: atom `from`, group, partner `to`; slot -1
// takes the group's first free slot.
struct Slot {
  int from;
  int group;
  int to;
  int slot = -1;
};

constexpr const char* kCarbon = "0.300000 0.300000 0.300000";
constexpr const char* kNitrogen = "0.100000 0.900000 0.100000";
constexpr const char* kOxygen = "0.900000 0.100000 0.100000";
constexpr const char* kCovalent = "0.500000 0.500000 0.500000";
constexpr const char* kOneIndexLine = "\t\t\t0 , 1 , -1,\n";
constexpr const char* kTwoIndexLines = "\t\t\t0 , 1 , -1,\n\t\t\t2 , 3 , -1,\n";

// One expected line set: its colour, its points ("x y z", one per line) and
// its index lines as written.
std::string lineSet(const std::string& color, const std::vector<std::string>& points,
                    const std::string& indexLines) {
  std::string text = "Shape {\n\tappearance Appearance {\n\t\tmaterial Material {\n\t\t\temissiveColor " +
                     color + "\n\t\t}\n\t}\n\tgeometry IndexedLineSet {\n\t\tcoord Coordinate {\n\t\t\tpoint [\n";
  for (const std::string& p : points) text += "\t\t\t" + p + " ,\n";
  return text + "\t\t\t]\n\t\t}\n\t\tcoordIndex [\n" + indexLines + "\t\t]\n\t}\n}\n";
}

// The index lines of a line set of the given number of segments.
std::string indexLines(int segments) {
  std::string text;
  for (int k = 0; k < segments; ++k)
    text += "\t\t\t" + std::to_string(2 * k) + " , " + std::to_string(2 * k + 1) + " , -1,\n";
  return text;
}

class WireframeTest : public ::testing::Test {
 protected:
  void build(const std::vector<TestAtom>& atoms, const std::vector<Slot>& slots) {
    Molecule& m = *converter.molecule;
    std::vector<testing::HandAtom> hand;
    for (const TestAtom& atom : atoms) hand.push_back({atom.name[1], atom.x, atom.y, atom.z});
    testing::placeAtoms(m, hand);
    for (const Slot& s : slots) {
      std::int32_t* group = m.atoms[s.from].bonds[s.group];
      int slot = s.slot;
      if (slot < 0)
        for (slot = 0; group[slot] != kEmptySlot;) ++slot;
      group[slot] = s.to;
    }
  }

  std::string wireframe(const std::vector<TestAtom>& atoms, const std::vector<Slot>& slots) {
    build(atoms, slots);
    return testing::worldBody(converter, Wireframe);
  }

  std::ostringstream console;
  Converter converter{nullptr, console};
};

TEST_F(WireframeTest, TwoCarbonsGiveOneFullSegment) {
  EXPECT_EQ(wireframe({{" C", 1, 2, 3}, {" C", 2.5, 2, 3}}, {{0, Inferred, 1}}),
            "Shape {\n"
            "\tappearance Appearance {\n"
            "\t\tmaterial Material {\n"
            "\t\t\temissiveColor 0.300000 0.300000 0.300000\n"
            "\t\t}\n"
            "\t}\n"
            "\tgeometry IndexedLineSet {\n"
            "\t\tcoord Coordinate {\n"
            "\t\t\tpoint [\n"
            "\t\t\t1 2 3 ,\n"
            "\t\t\t2.5 2 3 ,\n"
            "\t\t\t]\n"
            "\t\t}\n"
            "\t\tcoordIndex [\n"
            "\t\t\t0 , 1 , -1,\n"
            "\t\t]\n"
            "\t}\n"
            "}\n");
  EXPECT_EQ(converter.molecule->status, 0);
  EXPECT_EQ(converter.status, 0);
}

TEST_F(WireframeTest, ThreeSegmentsGiveThreeIndexLines) {
  EXPECT_EQ(wireframe({{" C", 0, 0, 0}, {" C", 1, 0, 0}, {" C", 0, 1, 0}, {" C", 0, 0, 1}},
                      {{0, Inferred, 1}, {0, Inferred, 2}, {0, Inferred, 3}}),
            lineSet(kCarbon, {"0 0 0", "1 0 0", "0 0 0", "0 1 0", "0 0 0", "0 0 1"},
                    "\t\t\t0 , 1 , -1,\n"
                    "\t\t\t2 , 3 , -1,\n"
                    "\t\t\t4 , 5 , -1,\n"));
}

TEST_F(WireframeTest, BondsBecomeSegmentsInTheirLineSets) {
  struct Case {
    const char* name;
    std::vector<TestAtom> atoms;
    std::vector<Slot> slots;
    std::string expected;
  };
  const std::string carbonOxygen = lineSet(kCarbon, {"0 0 0", "0.625 0 0"}, kOneIndexLine) +
                                   lineSet(kOxygen, {"1.25 0 0", "0.625 0 0"}, kOneIndexLine);
  const std::vector<Case> cases = {
      {"carbon and oxygen split at the midpoint", {{" C", 0, 0, 0}, {" O", 1.25, 0, 0}},
       {{0, Inferred, 1}}, carbonOxygen},
      {"oxygen first in the table: carbon still written first", {{" O", 1.25, 0, 0}, {" C", 0, 0, 0}},
       {{0, Inferred, 1}}, carbonOxygen},
      {"a CONECT covalent bond as well goes to line set 6", {{" C", 0, 0, 0}, {" O", 1.25, 0, 0}},
       {{0, Inferred, 1}, {0, Covalent, 1}},
       carbonOxygen + lineSet(kCovalent, {"0 0 0", "1.25 0 0"}, kOneIndexLine)},
      {"hydrogen bonds and salt bridges: line sets 7 and 8", {{" H", 0, 0, 0}, {" O", 1, 0, 0}},
       {{0, SaltBridge, 1}, {0, HydrogenBond, 1}},
       lineSet("0.600000 0.600000 0.600000", {"0 0 0", "1 0 0"}, kOneIndexLine) +
           lineSet("0.700000 0.700000 0.700000", {"0 0 0", "1 0 0"}, kOneIndexLine)},
      {"no bonds: no Shape", {{" C", 0, 0, 0}, {" O", 1, 0, 0}}, {}, ""},
      {"hydrogen atoms alone: no Shape", {{" H", 0, 0, 0}, {" H", 0.5, 0, 0}}, {}, ""},
      {"a slot of 0 behind empty slots draws a bond to the first atom",
       {{" C", 0, 0, 0}, {" O", 1.25, 0, 0}}, {{1, Covalent, 0, 5}},
       lineSet(kCovalent, {"1.25 0 0", "0 0 0"}, kOneIndexLine)},
      {"an empty slot does not end its group", {{" C", 0, 0, 0}, {" C", 1, 0, 0}, {" C", 2, 0, 0}},
       {{0, Inferred, 1, 0}, {0, Inferred, 2, 7}},
       lineSet(kCarbon, {"0 0 0", "1 0 0", "0 0 0", "2 0 0"}, kTwoIndexLines)},
      {"slots naming no atom are passed over", {{" C", 0, 0, 0}, {" C", 1, 0, 0}},
       {{0, Inferred, 2, 0}, {0, Inferred, 1000000, 1}, {0, Inferred, -7, 2}, {0, Inferred, 1, 3}},
       lineSet(kCarbon, {"0 0 0", "1 0 0"}, kOneIndexLine)},
      {"an unknown letter before any segment: carbon's line set", {{"FE", 0, 0, 0}, {"FE", 1, 0, 0}},
       {{0, Inferred, 1}}, lineSet(kCarbon, {"0 0 0", "1 0 0"}, kOneIndexLine)},
      {"an unknown letter follows the segment before, full and split",
       {{" N", 0, 0, 0}, {" N", 1, 0, 0}, {"FE", 2, 0, 0}, {"FE", 3, 0, 0}, {" C", 5, 0, 0}},
       {{0, Inferred, 1}, {2, Inferred, 3}, {2, Inferred, 4}},
       lineSet(kCarbon, {"5 0 0", "3.5 0 0"}, kOneIndexLine) +
           lineSet(kNitrogen, {"0 0 0", "1 0 0", "2 0 0", "3 0 0", "2 0 0", "3.5 0 0"},
                   "\t\t\t0 , 1 , -1,\n\t\t\t2 , 3 , -1,\n\t\t\t4 , 5 , -1,\n")},
      {"an unknown letter after a CONECT bond joins that line set",
       {{" C", 0, 0, 0}, {" O", 1, 0, 0}, {"FE", 2, 0, 0}, {"FE", 3, 0, 0}},
       {{0, Covalent, 1}, {2, Inferred, 3}},
       lineSet(kCovalent, {"0 0 0", "1 0 0", "2 0 0", "3 0 0"}, kTwoIndexLines)},
      {"hydrogen with a CONECT bond: line set 6 only", {{" H", 0, 0, 0}, {" H", 1, 0, 0}},
       {{0, Covalent, 1}}, lineSet(kCovalent, {"0 0 0", "1 0 0"}, kOneIndexLine)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    converter.molecule = std::make_unique<Molecule>();
    EXPECT_EQ(wireframe(c.atoms, c.slots), c.expected);
    // A second world of the same table draws the same: the walk leaves it as it was.
    EXPECT_EQ(testing::worldBody(converter, Wireframe), c.expected);
  }
}

// The second half of a split bond is handed to the partner's spare group;
// once its eight slots are taken, the partner's half is drawn at once.
TEST_F(WireframeTest, FullSpareGroupDrawsThePartnersHalfAtOnce) {
  // Nine nitrogens at x = 2, 4, ... 18, each bonded to the partner at the
  // origin (index 9); the midpoints are x = 1 ... 9. The ninth half finds
  // the partner's spare group full and is drawn first among its halves.
  // Whole text built here: 36 points are too many to spell out one by one.
  std::vector<TestAtom> atoms;
  std::vector<Slot> slots;
  std::vector<std::string> nitrogenHalves, partnerHalves = {"0 0 0", "9 0 0"};
  for (int k = 0; k < 9; ++k) {
    atoms.push_back({" N", 2.0f * (k + 1), 0, 0});
    slots.push_back({k, Inferred, 9});
    nitrogenHalves.insert(nitrogenHalves.end(), {std::to_string(2 * (k + 1)) + " 0 0", std::to_string(k + 1) + " 0 0"});
    if (k < 8) partnerHalves.insert(partnerHalves.end(), {"0 0 0", std::to_string(k + 1) + " 0 0"});
  }
  std::vector<std::string> allHalves = nitrogenHalves;
  allHalves.insert(allHalves.end(), partnerHalves.begin(), partnerHalves.end());
  struct Case {
    const char* partner;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {" C", lineSet(kCarbon, partnerHalves, indexLines(9)) + lineSet(kNitrogen, nitrogenHalves, indexLines(9))},
      // A letter outside the six keeps the nitrogens' line set for its halves.
      {"FE", lineSet(kNitrogen, allHalves, indexLines(18))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.partner);
    converter.molecule = std::make_unique<Molecule>();
    atoms.resize(9);
    atoms.push_back({c.partner, 0, 0, 0});
    EXPECT_EQ(wireframe(atoms, slots), c.expected);
    // The halves handed on are the walk's own: the table is left as it was.
    const std::int32_t* spare = converter.molecule->atoms[9].bonds[Spare];
    EXPECT_EQ(std::vector<std::int32_t>(spare, spare + kBondSlots), std::vector<std::int32_t>(kBondSlots, kEmptySlot));
  }
}

// An atom that already drew its half of a split bond has passed its turn:
// when a later partner finds its spare group full, nothing is drawn again.
TEST_F(WireframeTest, FullSpareGroupOfAnEarlierAtomDrawsNothingTwice) {
  // An oxygen at the origin (index 2) with ten carbons at x = 2, 4, ... 22:
  // carbons 0 and 1 hold the oxygen, the oxygen holds carbons 3 to 10. The
  // oxygen's spare group fills with 0, 1 and the back-registrations of 3 to 8.
  std::vector<TestAtom> atoms;
  std::vector<Slot> slots;
  std::vector<std::string> carbonHalves, oxygenHalves;
  for (int k = 0; k < 11; ++k) {
    std::string x = std::to_string(2 * (k + 1)), middle = std::to_string(k + 1);
    atoms.push_back(k == 2 ? TestAtom{" O", 0, 0, 0} : TestAtom{" C", 2.0f * (k + 1), 0, 0});
    if (k == 2) continue;
    slots.push_back(k < 2 ? Slot{k, Inferred, 2} : Slot{2, Inferred, k});
    carbonHalves.insert(carbonHalves.end(), {x + " 0 0", middle + " 0 0"});
    if (k > 2) oxygenHalves.insert(oxygenHalves.end(), {"0 0 0", middle + " 0 0"});
  }
  oxygenHalves.insert(oxygenHalves.end(), {"0 0 0", "1 0 0", "0 0 0", "2 0 0"});
  EXPECT_EQ(wireframe(atoms, slots),
            lineSet(kCarbon, carbonHalves, indexLines(10)) + lineSet(kOxygen, oxygenHalves, indexLines(10)));
}

// A partner's half drawn at once goes to the partner's line set; the atom
// whose bond it is keeps its own line set for what it draws next.
TEST_F(WireframeTest, HalfDrawnAtOnceLeavesTheLineSetOfTheVisitedAtom) {
  // Eight nitrogens fill the carbon's spare group (index 9); then an iron
  // (index 8, a letter outside the six, so in the nitrogens' line set) bonds
  // to the carbon and to a second iron at x = 20.
  std::vector<TestAtom> atoms;
  std::vector<Slot> slots;
  std::vector<std::string> nitrogenSet, carbonSet;
  for (int k = 0; k < 9; ++k) {
    atoms.push_back({k < 8 ? " N" : "FE", 2.0f * (k + 1), 0, 0});
    slots.push_back({k, Inferred, 9});
    nitrogenSet.insert(nitrogenSet.end(), {std::to_string(2 * (k + 1)) + " 0 0", std::to_string(k + 1) + " 0 0"});
    carbonSet.insert(carbonSet.end(), {"0 0 0", std::to_string(k + 1) + " 0 0"});
  }
  std::rotate(carbonSet.begin(), carbonSet.end() - 2, carbonSet.end());  // the iron's half comes first
  atoms.push_back({" C", 0, 0, 0});
  atoms.push_back({"FE", 20, 0, 0});
  slots.push_back({8, Inferred, 10});
  nitrogenSet.insert(nitrogenSet.end(), {"18 0 0", "20 0 0"});
  EXPECT_EQ(wireframe(atoms, slots),
            lineSet(kCarbon, carbonSet, indexLines(9)) + lineSet(kNitrogen, nitrogenSet, indexLines(10)));
}

// An element outside the six draws its halves in a line set of its own,
// in its CPK colour, after the six and before the CONECT sets; two atoms of
// such elements that share a letter are still two elements.
TEST_F(WireframeTest, OtherElementsHaveLineSetsOfTheirOwn) {
  build({{" C", 0, 0, 0}, {"SE", 2, 0, 0}, {"MN", 5, 0, 0}, {"ZN", 6, 0, 0}, {" O", 8, 0, 0}},
        {{0, Inferred, 1}, {2, Inferred, 3}, {0, Covalent, 4}, {1, Covalent, 3}});
  const std::uint8_t numbers[] = {6, 34, 25, 30, 8};
  for (int i = 0; i < 5; ++i) converter.molecule->atoms[i].atomicNumber = numbers[i];
  converter.molecule->atoms[2].letter = converter.molecule->atoms[3].letter = 'n';  // as ZN and MN read
  EXPECT_EQ(testing::worldBody(converter, Wireframe),
            lineSet(kCarbon, {"0 0 0", "1 0 0"}, kOneIndexLine) +
                lineSet("0.611765 0.478431 0.780392", {"5 0 0", "5.5 0 0"}, kOneIndexLine) +  // Mn, 25
                lineSet("0.490196 0.501961 0.690196", {"6 0 0", "5.5 0 0"}, kOneIndexLine) +  // Zn, 30
                lineSet("1.000000 0.631373 0.000000", {"2 0 0", "1 0 0"}, kOneIndexLine) +    // Se, 34
                lineSet(kCovalent, {"0 0 0", "8 0 0", "2 0 0", "6 0 0"}, kTwoIndexLines));
}

// Points are written as a text stream in its default state writes the
// float coordinates widened to double; midpoints are summed in double.
TEST_F(WireframeTest, PointsInTheTextStreamForm) {
  EXPECT_EQ(wireframe({{" C", 3, -0.25f, 123.4567f}, {" C", 1234567, 0.00001f, -0.0f},
                       {" C", 199.88f, 0, 0}, {" O", 0.135f, 0, 0}},
                      {{0, Inferred, 1}, {2, Inferred, 3}}),
            lineSet(kCarbon, {"3 -0.25 123.457", "1.23457e+06 1e-05 -0", "199.88 0 0", "100.008 0 0"},
                    kTwoIndexLines) +
                lineSet(kOxygen, {"0.135 0 0", "100.008 0 0"}, kOneIndexLine));

  // The same against the reference form over many magnitudes: a chain of
  // carbons, each bonded to the next.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-9, 9);
  std::vector<TestAtom> atoms;
  std::vector<Slot> slots;
  std::ostringstream reference;
  auto coordinate = [&] { return static_cast<float>(mantissa(random) * std::pow(10.0, exponent(random))); };
  for (int i = 0; i < 2000; ++i) atoms.push_back({" C", coordinate(), coordinate(), coordinate()});
  for (int i = 0; i + 1 < 2000; ++i) {
    slots.push_back({i, Inferred, i + 1});
    for (const TestAtom& a : {atoms[i], atoms[i + 1]})
      reference << "\t\t\t" << double(a.x) << " " << double(a.y) << " " << double(a.z) << " ,\n";
  }
  converter.molecule = std::make_unique<Molecule>();
  std::string world = wireframe(atoms, slots);
  std::string head = "\t\t\tpoint [\n", tail = "\t\t\t]\n";
  std::size_t start = world.find(head) + head.size();
  EXPECT_EQ(world.substr(start, world.find(tail, start) - start), reference.str());
}

// A hand-built molecule with all nine line sets, read by a real VRML parser.
TEST_F(WireframeTest, AllLineSetsLoadInARealVrmlParser) {
  SKIP_WITHOUT_VRML_PARSER();
  build({{" C", 0, 0, 0}, {" N", 1.3f, 0.2f, 0}, {" O", 2.4f, 0.9f, 0.3f}, {" H", 0.5f, -0.9f, 0},
         {" S", 3.6f, 1.2f, -0.4f}, {" P", 4.8f, 0.4f, 0.6f}, {"FE", 2, 3, 1}, {" C", -1.2f, 0.7f, 0}},
        {{0, Inferred, 1}, {0, Inferred, 7}, {1, Inferred, 2}, {2, Inferred, 4}, {4, Inferred, 5},
         {2, Inferred, 6}, {0, Inferred, 3}, {0, Covalent, 3}, {1, HydrogenBond, 5}, {3, SaltBridge, 6}, {3, Covalent, 3}});
  converter.style.enableBackground();
  testing::TempDir dir;
  converter.convert((dir / "w.wrl.gz").string(), Wireframe, "w9");
  ASSERT_EQ(converter.status, 0);
  std::string world = testing::readGzipFile(dir / "w.wrl.gz");
  EXPECT_EQ(std::count(world.begin(), world.end(), '{') - std::count(world.begin(), world.end(), '}'), 0);
  std::size_t shapes = 0;
  for (std::size_t at = world.find("IndexedLineSet"); at != std::string::npos; at = world.find("IndexedLineSet", at + 1))
    ++shapes;
  EXPECT_EQ(shapes, 9u);
  EXPECT_EQ(testing::expectLineSetsAgree(world), 17u);
  EXPECT_EQ(testing::vrmlParserComplaints(dir / "w.wrl.gz"), "");
}

}  // namespace
}  // namespace molworld
