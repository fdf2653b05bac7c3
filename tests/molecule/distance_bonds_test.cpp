#include "molecule/distance_bonds.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

#include "molecule/molecule.h"
#include "support/atom_table.h"
#include "support/real_files.h"
#include "support/test_support.h"

namespace molworld {
namespace {

Atom atomAt(char element, float x, float y, float z) { return testing::atomWithLetter(element, x, y, z); }

// An atom of an element outside the six, as element columns name it: Se,
// Br, I, F, At (which bond by distance), Zn and Fe (which do not).
Atom elementAt(int atomicNumber, float x, float y, float z) {
  Atom atom = atomAt('?', x, y, z);
  atom.atomicNumber = static_cast<std::uint8_t>(atomicNumber);
  return atom;
}

std::vector<Atom> loadAtoms(const std::filesystem::path& path) {
  Molecule molecule;
  molecule.openInput(path.string());
  if (!molecule.input) return {};
  std::int32_t count = molecule.countAtoms();
  molecule.atomCount = count;
  if (count == 0 || molecule.allocateAtoms(count) < 0) return {};
  molecule.readAtoms();
  return std::vector<Atom>(molecule.atoms.get(), molecule.atoms.get() + count);
}

// Runs the grid search and the all-pairs loop on copies of atoms and checks
// that every slot of every atom is the same; returns the grid's result.
std::vector<Atom> expectSameAsAllPairs(const std::vector<Atom>& atoms) {
  std::vector<Atom> grid = atoms, reference = atoms;
  inferBonds(grid);
  inferBondsAllPairs(reference);
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    for (int g = 0; g < kBondGroups; ++g) {
      for (int s = 0; s < kBondSlots; ++s) {
        if (grid[i].bonds[g][s] != reference[i].bonds[g][s]) {
          ADD_FAILURE() << "atom " << i << " group " << g << " slot " << s << ": grid " << grid[i].bonds[g][s]
                        << ", all pairs " << reference[i].bonds[g][s];
          return grid;
        }
      }
    }
  }
  return grid;
}

std::size_t bondCount(const std::vector<Atom>& atoms) {
  std::size_t count = 0;
  for (const Atom& atom : atoms)
    for (std::int32_t slot : atom.bonds[Inferred]) count += slot != kEmptySlot;
  return count;
}

void expectSameAsAllPairsOnRealFile(const std::filesystem::path& path) {
  SCOPED_TRACE(path.string());
  std::vector<Atom> atoms = loadAtoms(path);
  ASSERT_FALSE(atoms.empty());
  std::vector<Atom> bonded = expectSameAsAllPairs(atoms);
  EXPECT_GT(bondCount(bonded), atoms.size() / 2);
}

TEST(DistanceBonds, GridMatchesAllPairsOnRealFiles) {
  // X-ray, nucleic acid with ions, NMR with hydrogens (gzip).
  // Selenomethionine, fluorine and magnesium ligands.
  testing::RealPdbFiles files = testing::realPdbFiles(
      {"1crn.pdb", "4hhb.pdb", "1d66.pdb", "1s40.pdb.gz", "1A8O.pdb.gz", "4JSV.pdb"});
  SKIP_WITHOUT_REAL_PDB_FILES(files);
  for (const std::filesystem::path& path : files.found) {
    expectSameAsAllPairsOnRealFile(path);
    if (HasFatalFailure()) return;
  }
}

TEST(DistanceBonds, GridMatchesAllPairsOnLargestRealFile) {
#ifdef NDEBUG
  std::filesystem::path path = testing::realPdbFile("2btv.pdb");  // 49,061 atoms: 1.2e9 pairs for the reference
  if (path.empty()) GTEST_SKIP() << testing::noRealPdbFile("2btv.pdb");
  expectSameAsAllPairsOnRealFile(path);
#else
  GTEST_SKIP()
      << "all pairs of 2btv.pdb take about a minute in an unoptimised build; run the optimised tests";
#endif
}

// Atoms packed more densely than in any molecule, so that many have more
// than eight partners in range; all six element letters, one that names no
// element, and other elements that bond by distance and that do not.
std::vector<Atom> denseCloud(int count, float side, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> coordinate(-side / 2, side / 2);
  const char elements[] = "CNOPSHX";
  const int others[] = {34, 35, 53, 9, 85, 30, 26};
  std::vector<Atom> atoms;
  for (int i = 0; i < count; ++i) {
    float x = coordinate(random), y = coordinate(random), z = coordinate(random);
    unsigned kind = random() % 10;
    atoms.push_back(kind < 7 ? atomAt(elements[kind], x, y, z) : elementAt(others[random() % 7], x, y, z));
  }
  return atoms;
}

// Pairs of the longest bonds, two astatine atoms 3.00 apart (and just under),
// swept in small steps along each axis across the boundaries of cells that
// must now be wider than for phosphorus.
std::vector<Atom> longestBondsAcrossCells() {
  std::vector<Atom> atoms;
  for (int step = 0; step < 200; ++step) {
    float start = -6 + 0.06f * float(step);
    for (float length : {3.0f, 2.99f}) {
      float far = 100 + 10 * float(step) + (length - 2.99f) * 500;  // each pair on its own
      atoms.push_back(elementAt(85, start, far, 0));
      atoms.push_back(elementAt(85, start + length, far, 0));
      atoms.push_back(elementAt(85, far, 0, start));
      atoms.push_back(elementAt(85, far, 0, start + length));
    }
  }
  return atoms;
}

// Pairs whose distance is the bond limit, on the cell boundaries (multiples
// of 2.5) on each axis and on the diagonal, and phosphorus pairs 2.46 apart
// (the longest bond) swept in small steps along each axis, so that a cell
// narrower than the longest bond splits some of them.
std::vector<Atom> limitPairsOnCellBoundaries() {
  std::vector<Atom> atoms;
  for (int step = 0; step < 200; ++step) {
    float start = -5 + 0.05f * float(step), far = 100 + 10 * float(step);
    for (float length : {2.46f, 2.45f}) {
      atoms.push_back(atomAt('P', start, far, 0));
      atoms.push_back(atomAt('P', start + length, far, 0));
      atoms.push_back(atomAt('P', far, 0, start));
      atoms.push_back(atomAt('P', far, 0, start + length));
    }
    atoms.push_back(atomAt('P', 0, start, far));
    atoms.push_back(atomAt('P', 0, start + 2.46f, far));
  }
  for (float boundary : {-5.0f, -2.5f, 0.0f, 2.5f, 5.0f}) {
    atoms.push_back(atomAt('P', boundary - 1.23f, 40, 0));
    atoms.push_back(atomAt('P', boundary + 1.23f, 40, 0));
    atoms.push_back(atomAt('C', 60, boundary, 0));
    atoms.push_back(atomAt('C', 60, boundary + 1.82f, 0));
    atoms.push_back(atomAt('S', boundary, boundary, boundary));
    atoms.push_back(atomAt('S', boundary + 1.25f, boundary + 1.25f, boundary + 1.25f));
    atoms.push_back(atomAt('O', -30, 0, boundary - 0.65f));
    atoms.push_back(atomAt('O', -30, 0, boundary + 0.65f));
  }
  return atoms;
}

Atom conformerAt(char element, char altLoc, float x, float y = 0, float z = 0) {
  Atom atom = atomAt(element, x, y, z);
  atom.altLoc = altLoc;
  return atom;
}

TEST(DistanceBonds, GridMatchesAllPairsOnSyntheticCases) {
  struct Case {
    const char* name;
    std::vector<Atom> atoms;
  };
  std::vector<Atom> onePoint(30, atomAt('C', 1.25f, -2.5f, 7.5f));
  std::vector<Atom> withNaN = denseCloud(200, 6, 3);
  std::vector<Atom> conformers = denseCloud(1500, 10, 4);
  for (std::size_t i = 0; i < conformers.size(); ++i) conformers[i].altLoc = " AB"[i % 3];
  for (std::size_t i = 0; i < withNaN.size(); i += 3) (i % 2 ? withNaN[i].x : withNaN[i].z) = NAN;
  // Piles of atoms at one point, where the search must stop at the eighth
  // bond of each atom: one pile, two piles out of each other's reach in
  // neighbouring cells with their atoms in turn, conformers in turn.
  std::vector<Atom> pile(5000, atomAt('C', 3, 3, 3));
  std::vector<Atom> twoPiles, pileOfConformers, pileInACloud = denseCloud(3000, 24, 5);
  for (int i = 0; i < 400; ++i)  // at every seventh place of the table, among the cloud's atoms
    pileInACloud.insert(pileInACloud.begin() + 7 * i, atomAt("CNOS"[i % 4], 0.5f, -0.5f, 1));
  for (int i = 0; i < 3000; ++i) {
    twoPiles.push_back(atomAt(i % 3 ? 'C' : 'O', i % 2 ? 2.4f : 0.0f, 0, 0));
    pileOfConformers.push_back(conformerAt('N', " AB"[i % 3], 1, 1, 1));
  }
  std::vector<Case> cases = {
      {"no atoms", {}},
      {"one atom", {atomAt('C', 0, 0, 0)}},
      {"dense cloud", denseCloud(1500, 10, 1)},
      {"very dense cloud", denseCloud(400, 3, 2)},
      {"NaN coordinates", withNaN},
      {"alternate conformers", conformers},
      {"all atoms at one point", onePoint},
      {"a pile of 5000 atoms", pile},
      {"two piles, their atoms in turn", twoPiles},
      {"a pile of conformers in turn", pileOfConformers},
      {"a pile in a cloud", pileInACloud},
      {"limit distances on cell boundaries", limitPairsOnCellBoundaries()},
      {"the longest bonds across cell boundaries", longestBondsAcrossCells()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectSameAsAllPairs(c.atoms);
  }
  // Two spot checks of what both agree on.
  std::vector<Atom> bonded = expectSameAsAllPairs(onePoint);
  EXPECT_EQ(bonded[0].bonds[Inferred][7], 8);
  EXPECT_EQ(bonded[25].bonds[Inferred][3], 29);
  EXPECT_EQ(bonded[25].bonds[Inferred][4], kEmptySlot);
  EXPECT_GT(bondCount(expectSameAsAllPairs(limitPairsOnCellBoundaries())), 600u);
  EXPECT_EQ(bondCount(expectSameAsAllPairs(longestBondsAcrossCells())), 800u);
}


// Two atoms of different alternate conformers are two places of one atom
// (or of two that never meet): they never bond by distance and take no slot.
TEST(DistanceBonds, AtomsOfDifferentConformersNeverBond) {
  std::vector<Atom> phosphate = {conformerAt('P', 'A', 0)};
  for (int k = 0; k < 8; ++k)
    phosphate.push_back(conformerAt('O', 'B', 1.8f * std::cos(float(k) * float(M_PI) / 4),
                                    1.8f * std::sin(float(k) * float(M_PI) / 4)));
  phosphate.push_back(conformerAt('O', 'A', 0, 0, 1.8f));
  struct Case {
    const char* name;
    std::vector<Atom> atoms;
    std::vector<std::int32_t> partnersOfFirst, partnersOfSecond;
  };
  std::vector<Case> cases = {
      {"A and B 0.5 apart", {conformerAt('C', 'A', 0), conformerAt('C', 'B', 0.5f)}, {}, {}},
      {"A and A", {conformerAt('C', 'A', 0), conformerAt('C', 'A', 1.5f)}, {1}, {}},
      {"every conformer bonds with a blank one",
       {conformerAt('C', 'A', 0), conformerAt('C', ' ', 1.5f), conformerAt('C', 'B', 0.3f)},
       {1},
       {2}},
      {"other conformers take no slot", phosphate, {9}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Atom> bonded = expectSameAsAllPairs(c.atoms);
    for (int i = 0; i < 2; ++i) {
      std::vector<std::int32_t> partners;
      for (std::int32_t slot : bonded[std::size_t(i)].bonds[Inferred])
        if (slot != kEmptySlot) partners.push_back(slot);
      EXPECT_EQ(partners, i == 0 ? c.partnersOfFirst : c.partnersOfSecond) << "atom " << i;
    }
  }
}

// Far-apart and huge coordinates must neither allocate a grid spanning the
// space between them nor lose or invent bonds.
TEST(DistanceBonds, FarApartAndHugeCoordinates) {
  const float kilometres10 = 1e14f;  // in Angstrom
  std::vector<Atom> atoms = {
      atomAt('C', 0, 0, 0),
      atomAt('C', kilometres10, 0, 0),
      atomAt('C', 1.5f, 0, 0),
      atomAt('C', kilometres10 + 1.5f * 0, 0, 1.5f),
      atomAt('N', 1e30f, 1e30f, 1e30f),
      atomAt('N', 1e30f, 1e30f, 1e30f),
      atomAt('O', -1e30f, 0, -1e30f),
      atomAt('S', FLT_MAX, -FLT_MAX, FLT_MAX),
      atomAt('S', FLT_MAX, -FLT_MAX, FLT_MAX),
      atomAt('C', INFINITY, 0, 0),
      atomAt('C', INFINITY, 0, 0),
      atomAt('C', -INFINITY, NAN, 0),
  };
  std::vector<Atom> bonded = expectSameAsAllPairs(atoms);
  EXPECT_EQ(bonded[0].bonds[Inferred][0], 2);
  EXPECT_EQ(bonded[1].bonds[Inferred][0], 3);
  EXPECT_EQ(bonded[4].bonds[Inferred][0], 5);  // the same point, far out
  EXPECT_EQ(bonded[7].bonds[Inferred][0], 8);
  EXPECT_EQ(bondCount(bonded), 4u);

  std::vector<Atom> twoAtoms = {atomAt('C', -kilometres10 / 2, 0, 0), atomAt('C', kilometres10 / 2, 0, 0)};
  EXPECT_EQ(bondCount(expectSameAsAllPairs(twoAtoms)), 0u);
}

}  // namespace
}  // namespace molworld
