#include "scene/cylinders.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/load_text.h"
#include "support/scheme_fixture.h"

namespace molworld {
namespace {

using namespace testing;  // the fixture's atoms

Point at(const Molecule& m, int atom) { return {m.atoms[atom].x, m.atoms[atom].y, m.atoms[atom].z}; }

double distance(const Point& a, const Point& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

class PaintedCylindersTest : public ::testing::Test {
 protected:
  CylinderSet cylinders(ColourScheme scheme) {
    Style style;
    style.colourScheme = scheme;
    const Molecule& m = loaded.molecule();
    return paintedBondCylinders(m, style, paintAtoms(m, style, residueRowsFor(m, style)));
  }
  // The cylinders with an end at the atom's centre (the other end is the
  // partner's or the midpoint).
  std::vector<PlacedCylinder> endingAt(const CylinderSet& set, int atom) const {
    std::vector<PlacedCylinder> found;
    Point p = at(loaded.molecule(), atom);
    for (const PlacedCylinder& c : set.cylinders)
      if (std::fabs(distance(c.centre, p) - c.height / 2) < 1e-5) found.push_back(c);
    return found;
  }
  Loaded loaded = load(schemeFixturePdb());
};

// The peptide bond A 2 C - A 3 N joins the helix to the rest: two halves,
// each from its atom to the midpoint in its atom's colour. Within one
// colour a bond is one cylinder.
TEST_F(PaintedCylindersTest, ABondBetweenTwoColoursIsTwoHalves) {
  const Molecule& m = loaded.molecule();
  const Point c = at(m, kA2 + kC), n = at(m, kA3 + kN);
  const Point middle{(c.x + n.x) / 2, (c.y + n.y) / 2, (c.z + n.z) / 2};
  const double length = distance(c, n);

  CylinderSet secondary = cylinders(ColourScheme::Secondary);
  EXPECT_TRUE(secondary.painted);
  std::vector<PlacedCylinder> fromC = endingAt(secondary, kA2 + kC), fromN = endingAt(secondary, kA3 + kN);
  auto half = [&](const std::vector<PlacedCylinder>& list) {
    for (const PlacedCylinder& cylinder : list)
      if (std::fabs(cylinder.height - length / 2) < 1e-5 && std::fabs(distance(cylinder.centre, middle) - length / 4) < 1e-5)
        return cylinder;
    ADD_FAILURE() << "no half-bond to the midpoint";
    return PlacedCylinder{};
  };
  EXPECT_EQ(secondary.kinds[std::size_t(half(fromC).kind)].name, "bond_helix");
  EXPECT_EQ(secondary.kinds[std::size_t(half(fromN).kind)].name, "bond_other");
  EXPECT_FLOAT_EQ(secondary.kinds[std::size_t(half(fromC).kind)].appearance.color.green, 0.0f);  // red

  CylinderSet chain = cylinders(ColourScheme::Chain);
  std::vector<PlacedCylinder> whole = endingAt(chain, kA2 + kC);
  ASSERT_FALSE(whole.empty());
  bool found = false;
  for (const PlacedCylinder& cylinder : whole)
    if (std::fabs(cylinder.height - length) < 1e-5) {
      found = true;
      EXPECT_EQ(chain.kinds[std::size_t(cylinder.kind)].name, "bond_chain1");
    }
  EXPECT_TRUE(found) << "no whole bond";
  // 24 bonds, each within one chain: as many cylinders, in two kinds.
  EXPECT_EQ(chain.cylinders.size(), 24u);
  ASSERT_EQ(chain.kinds.size(), 2u);
  EXPECT_EQ(chain.kinds[1].name, "bond_chain2");
  EXPECT_FLOAT_EQ(chain.kinds[1].radius, kBondRadius);
}

// Hydrogen bonds and salt bridges join no atoms covalently: they keep their
// kind's look, whole, whatever the atoms' colours. A bond of no length draws nothing.
TEST_F(PaintedCylindersTest, InteractionsKeepTheirKindAndNoLengthDrawsNothing) {
  Molecule& m = *loaded.converter->molecule;
  m.atoms[kA1 + kO].addBond(HydrogenBond, kB11 + kN);
  m.atoms[kWaterB].x = m.atoms[kAcetate].x, m.atoms[kWaterB].y = m.atoms[kAcetate].y;
  m.atoms[kAcetate].addBond(Inferred, kWaterB);
  CylinderSet set = cylinders(ColourScheme::Chain);
  EXPECT_EQ(set.cylinders.size(), 25u);
  const PlacedCylinder* hbond = nullptr;
  const std::vector<PlacedCylinder> fromO = endingAt(set, kA1 + kO);
  for (const PlacedCylinder& c : fromO)
    if (std::fabs(c.height - distance(at(m, kA1 + kO), at(m, kB11 + kN))) < 1e-5) hbond = &c;
  ASSERT_NE(hbond, nullptr);
  const CylinderKind& kind = set.kinds[std::size_t(hbond->kind)];
  EXPECT_EQ(kind.name, "hydrogen_bond");
  EXPECT_FLOAT_EQ(kind.appearance.color.red, Style{}.bondColors[HydrogenBond].red);
}

}  // namespace
}  // namespace molworld
