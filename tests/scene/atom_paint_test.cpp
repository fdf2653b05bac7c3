/*
 * Checks how paintAtoms colours a molecule: it returns a list of paints and, for each atom, an
 * index into that list. Most tests load one fixture of two chains, paint it under a scheme and a
 * look, and follow an atom's index to its paint to compare the name or the colour. The schemes
 * that grade a value name their paints by step, from 0 to 64, so an expected name also tells where
 * the atom lies in its range. The fixture is loaded afresh for each test that uses it, so a test
 * may change its atoms.
 */
#include "scene/atom_paint.h"

#include <gtest/gtest.h>

#include <vector>

#include "molecule/element.h"
#include "style/colour_scheme.h"
#include "support/load_text.h"
#include "support/residue_fixtures.h"
#include "support/scheme_fixture.h"

namespace molworld {
namespace {

using namespace testing;  // the fixture's atoms

// Uses EXPECT, so one wrong channel does not hide the other two; what tells the calls of one test
// apart in the output.
void expectColour(const Rgb& actual, const Rgb& expected, const std::string& what) {
  EXPECT_NEAR(actual.red, expected.red, 1e-6) << what;
  EXPECT_NEAR(actual.green, expected.green, 1e-6) << what;
  EXPECT_NEAR(actual.blue, expected.blue, 1e-6) << what;
}

// The element table packs a colour into one integer, with red from bit 16, green from bit 8 and
// blue from bit 0.
Rgb cpk(int atomicNumber) {
  std::uint32_t c = elementData(atomicNumber).color;
  return {colorPart(c, 16), colorPart(c, 8), colorPart(c, 0)};
}

class AtomPaintTest : public ::testing::Test {
 protected:
  // The residue rows come from the same style as the paints, so the two agree on the scheme. With
  // counted left empty, A 3's CA still sets the top of the B-factor range.
  AtomPaint paint(ColourScheme scheme, Look look = Look::Classic, const std::vector<bool>& counted = {}) {
    Style style;
    style.colourScheme = scheme;
    style.look = look;
    return paintAtoms(loaded.molecule(), style, residueRowsFor(loaded.molecule(), style), counted);
  }
  // The paint names of the atoms from..to-1.
  static std::vector<std::string> names(const AtomPaint& p, int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i < to; ++i) out.push_back(p.paints[std::size_t(p.ofAtom[std::size_t(i)])].name);
    return out;
  }
  // Returns a reference into p. A temporary AtomPaint may be passed, as it lives to the end of the
  // full expression, but the result must not be kept beyond that.
  static const Paint& of(const AtomPaint& p, int atom) { return p.paints[std::size_t(p.ofAtom[std::size_t(atom)])]; }
  Loaded loaded = load(schemeFixturePdb());
};

using Names = std::vector<std::string>;
Names repeat(const std::string& name, int n) { return Names(std::size_t(n), name); }
// The left operand is taken by value, so the shared residue and acetate lists can be joined again
// and again without being changed.
Names operator+(Names a, const Names& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Which paint every atom of the two chains takes in each scheme.
TEST_F(AtomPaintTest, EveryAtomInEachScheme) {
  // Fatal, because the lists below and the loops over ofAtom count on exactly this many atoms.
  ASSERT_EQ(loaded.molecule().atomCount, kSchemeFixtureAtoms);
  // These are element names, not atom names, so the CA and the C of a residue both read "C".
  const Names residue = {"N", "C", "C", "O"};
  const Names acetate = {"C", "C", "O"};
  struct Case {
    const char* name;
    ColourScheme scheme;
    Names expected;
  };
  // The lists add up to 30 atoms: chain A has three residues of four, the zinc and a water, 14 in
  // all; chain B has three residues, the acetate's three atoms and a water, 16. The rainbow starts
  // anew in each chain, its three residues taking 0, 32 and 64, while ligands, ions and water keep
  // their element's name.
  const std::vector<Case> cases = {
      {"element", ColourScheme::Element, residue + residue + residue + Names{"Zn", "O"} + residue + residue + residue + acetate + Names{"O"}},
      {"chain", ColourScheme::Chain, repeat("chain1", 14) + repeat("chain2", 16)},
      {"secondary", ColourScheme::Secondary,
       repeat("helix", 8) + repeat("other", 6) + repeat("strand", 8) + repeat("other", 8)},
      {"bfactor", ColourScheme::BFactor,
       Names{"bfactor0", "bfactor16"} + repeat("bfactor0", 3) + Names{"bfactor32"} + repeat("bfactor0", 3) +
           Names{"bfactor64"} + repeat("bfactor0", 20)},
      {"rainbow", ColourScheme::Rainbow,
       repeat("rainbow0", 4) + repeat("rainbow32", 4) + repeat("rainbow64", 4) + Names{"Zn", "O"} +
           repeat("rainbow0", 4) + repeat("rainbow32", 4) + repeat("rainbow64", 4) + acetate + Names{"O"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AtomPaint p = paint(c.scheme);
    EXPECT_EQ(names(p, 0, kSchemeFixtureAtoms), c.expected);
    // Each colour once, in the order of its first atom.
    for (std::size_t k = 0; k < p.paints.size(); ++k) {
      // Finds the first atom that uses paint k; the atoms before it must all have lower numbers.
      // By element, a residue's N, C, C, O gives N 0, C 1 and O 2, and the zinc that comes later
      // gets 3.
      int first = 0;
      while (p.ofAtom[std::size_t(first)] != int(k)) ++first;
      for (int i = 0; i < first; ++i) EXPECT_LT(p.ofAtom[std::size_t(i)], int(k)) << p.paints[k].name;
      for (std::size_t j = 0; j < k; ++j) EXPECT_NE(p.paints[j].name, p.paints[k].name);
    }
  }
}

TEST_F(AtomPaintTest, SchemeColours) {
  // chainColour counts from 0, while the paint names count from 1: chain B has colour 1 and the
  // name "chain2".
  expectColour(of(paint(ColourScheme::Chain), kB11).appearance.color, chainColour(1), "chain B");
  AtomPaint secondary = paint(ColourScheme::Secondary);
  expectColour(of(secondary, kA1).appearance.color, {1, 0, 0}, "helix");
  expectColour(of(secondary, kB11).appearance.color, {1, 1, 0}, "strand");
  expectColour(of(secondary, kAcetate).appearance.color, {0, 1, 0}, "ligand");
  AtomPaint b = paint(ColourScheme::BFactor);
  expectColour(of(b, kA1 + kN).appearance.color, {0, 0, 1}, "lowest");
  // The scale runs from blue through white to red, so a quarter of the range is half-way from blue
  // to white: red and green 0.5, blue still 1.
  expectColour(of(b, kA1 + kCA).appearance.color, {0.5f, 0.5f, 1}, "a quarter");
  expectColour(of(b, kA2 + kCA).appearance.color, {1, 1, 1}, "half-way");
  expectColour(of(b, kA3 + kCA).appearance.color, {1, 0, 0}, "highest");
  AtomPaint rainbow = paint(ColourScheme::Rainbow);
  expectColour(of(rainbow, kB11).appearance.color, {0, 0, 1}, "N terminus");
  expectColour(of(rainbow, kB12).appearance.color, {0, 1, 0}, "middle");
  expectColour(of(rainbow, kB13).appearance.color, {1, 0, 0}, "C terminus");
  // Ligands and water in the classic look's element colour.
  expectColour(of(rainbow, kWaterA).appearance.color, Style{}.elementColors[Oxygen], "water");
  EXPECT_TRUE(of(rainbow, kWaterA).ofElement);
  // The flag is set per paint, not per scheme: within one rainbow the water is coloured by element
  // and the residue is not.
  EXPECT_FALSE(of(rainbow, kB11).ofElement);
}

// Over the atoms drawn: without A 3's CA the highest is 20, and that CA
// takes the nearer end.
TEST_F(AtomPaintTest, BFactorsOverTheAtomsCounted) {
  std::vector<bool> counted(kSchemeFixtureAtoms, true);
  counted[kA3 + kCA] = false;
  AtomPaint b = paint(ColourScheme::BFactor, Look::Classic, counted);
  // A 1's CA lay at a quarter of the full range and A 2's at half. With A 2's CA now the top, A
  // 1's moves from step 16 to 32 and A 2's from 32 to 64.
  EXPECT_EQ(names(b, kA1 + kCA, kA1 + kCA + 1), Names{"bfactor32"});
  EXPECT_EQ(names(b, kA2 + kCA, kA2 + kCA + 1), Names{"bfactor64"});
  // An atom that is not counted still gets a paint; its value beyond the range is held at the last
  // step.
  EXPECT_EQ(names(b, kA3 + kCA, kA3 + kCA + 1), Names{"bfactor64"});
}

// Equal values leave a range of zero width, in which no position can be worked out by division;
// the middle of the scale, white, stands for all of them.
TEST_F(AtomPaintTest, AllBFactorsAlikeAreWhite) {
  for (std::int32_t i = 0; i < loaded.converter->molecule->atomCount; ++i) loaded.converter->molecule->atoms[i].bFactor = 7;
  AtomPaint b = paint(ColourScheme::BFactor);
  // Fatal, since paints[0] is read next. One paint also means that the zinc, the acetate and the
  // waters take part in this scheme.
  ASSERT_EQ(b.paints.size(), 1u);
  expectColour(b.paints[0].appearance.color, {1, 1, 1}, "one B-factor");
}

// The standard look: Jmol's CPK colours for the six too, their images kept;
// the classic look: the style's colours for the six, CPK for the others.
TEST_F(AtomPaintTest, ElementColoursOfEachLook) {
  struct Case {
    int atom, atomicNumber;
  };
  // Nitrogen, carbon and oxygen are among the six elements with a colour in the style; zinc is
  // not, and stands for the others.
  for (Case c : {Case{kA1 + kN, 7}, {kA1 + kCA, 6}, {kA1 + kO, 8}, {kZinc, 30}}) {
    SCOPED_TRACE(c.atomicNumber);
    expectColour(of(paint(ColourScheme::Element, Look::Standard), c.atom).appearance.color, cpk(c.atomicNumber),
                 "standard");
  }
  AtomPaint classic = paint(ColourScheme::Element);
  expectColour(of(classic, kA1 + kN).appearance.color, Style{}.elementColors[Nitrogen], "classic N");
  expectColour(of(classic, kZinc).appearance.color, cpk(30), "classic Zn");

  Style style;
  style.look = Look::Standard;
  style.elementTextures[Carbon] = "textures/carbon.png";
  // No residue rows are needed here, as the colours go by element and not by residue.
  AtomPaint textured = paintAtoms(loaded.molecule(), style, {});
  EXPECT_STREQ(of(textured, kA1 + kCA).appearance.texture, "textures/carbon.png");
  // An element without an image has a null texture, not an empty string.
  EXPECT_EQ(of(textured, kA1 + kN).appearance.texture, nullptr);
}

// A chain's last residue modelled as its N alone is no polymer residue of
// its own: it takes the place of the residue before it.
TEST(AtomPaint, AFragmentTakesTheRainbowOfTheResidueBefore) {
  // Three residues of four atoms fill indexes 0 to 11, so the lone N of residue 4 is atom 12.
  testing::PdbFixture f;
  for (int i = 0; i < 3; ++i) f.residue("ALA", 'A', i + 1).mainChain(i);
  f.residue("GLY", 'A', 4).atom(" N  ", 3 * 3.8, 0, 0, " N");
  testing::Loaded loaded = testing::load(f.record("END").text());
  Style style;
  style.colourScheme = ColourScheme::Rainbow;
  AtomPaint p = paintAtoms(loaded.molecule(), style, residueRowsFor(loaded.molecule(), style));
  // Step 64 is the place of the third and last full residue. Left out of the polymer, the N would
  // be named after its element, as the zinc is.
  EXPECT_EQ(p.paints[std::size_t(p.ofAtom[12])].name, "rainbow64");
}

// Holds for a style as constructed and for one that names the element scheme outright. Either
// another look or another scheme is enough to end it.
TEST(AtomPaint, ClassicColouringIsTheClassicLookByElement) {
  Style style;
  EXPECT_TRUE(classicColouring(style));
  style.colourScheme = ColourScheme::Element;
  EXPECT_TRUE(classicColouring(style));
  style.look = Look::Standard;
  EXPECT_FALSE(classicColouring(style));
  // Puts the look back, so that the chain scheme alone decides the last answer.
  style.look = Look::Classic;
  style.colourScheme = ColourScheme::Chain;
  EXPECT_FALSE(classicColouring(style));
}

}  // namespace
}  // namespace molworld
