/*
 * Pins the VRML text of bond cylinders, both for the shared BOND shape and for painted sets. In
 * the first way a BondShapeMemory passes from bond to bond and decides whether the next one
 * defines a shape, reuses the last or stays anonymous, so the order of the calls is part of what
 * is tested. In the second way each kind defines one cylinder of unit height under its own name,
 * and the Transform scales it to the length of the bond.
 */
#include "vrml/cylinders.h"

#include <gtest/gtest.h>

#include <sstream>

#include "driver/converter.h"
#include "support/world_check.h"

namespace molworld {
namespace {

using testing::HandAtom;
using testing::placeAtoms;

// The memory lives as long as the fixture, so successive bond() calls within one test behave like
// successive bonds of one document.
class CylindersTest : public ::testing::Test {
 protected:
  // Writes the bond from atom a to atom b in the default inferred-bond colour.
  std::string bond(std::int32_t a, std::int32_t b, bool forceNewShape = false, bool defineShape = true) {
    StringSink text;
    const Atom* atoms = converter.molecule->atoms.get();
    writeBondCylinder(memory, text, placeCylinder(atoms[a], atoms[b], Inferred), kInferred, forceNewShape,
                      defineShape);
    return text.text();
  }
  // Atom i at (heights[i], 0, 0) from atom 0 at the origin.
  void placeAlongX(std::initializer_list<float> heights) {
    placeAtoms(*converter.molecule, {});
    // make_unique value-initialises the array, which leaves atom 0 at the origin and y and z of
    // the others at 0. The distance from atom 0 to atom i is therefore exactly the height given
    // for it.
    auto atoms = std::make_unique<Atom[]>(heights.size() + 1);
    std::int32_t i = 1;
    for (float h : heights) atoms[i++].x = h;
    converter.molecule->atoms = std::move(atoms);
    converter.molecule->atomCount = i;
  }
  const CylinderKind kInferred{"inferred bond", {{0.4f, 0.4f, 0.4f}}, kBondRadius};
  std::ostringstream console;
  Converter converter{nullptr, console};
  BondShapeMemory memory;
};

TEST_F(CylindersTest, FirstBondWrittenWhole) {
  placeAtoms(*converter.molecule, {{'C', 1, 1, 1}, {'C', 0, 0, 0}});
  EXPECT_EQ(bond(0, 1),
            "Transform {\n"
            "\tchildren [\n"
            "\t\tDEF BOND Shape {\n"
            "\t\t\tappearance Appearance {\n"
            "\t\t\t\tmaterial Material {\n"
            "\t\t\t\tdiffuseColor 0.400000 0.400000 0.400000\n"
            "\t\t\t\t}\n"
            "\t\t\t}\n"
            "\t\t\tgeometry Cylinder {\n"
            "\t\t\t\ttop    FALSE\n"
            "\t\t\t\tbottom FALSE\n"
            "\t\t\t\tradius 0.100000\n"
            "\t\t\t\theight 1.732051\n"
            "\t\t\t}\n"
            "\t\t}\n"
            "\t]\n"
            "\ttranslation\t0.500000 0.500000 0.500000\n"
            "\n"
            "\trotation\t-1.0 0.0 1.000000 2.186276\n"
            "}\n");
  EXPECT_FLOAT_EQ(memory.lastBondHeight, 1.7320508f);
}

// Length, centre and orientation of bonds in every direction. The axis's
// third component is written through %f like printf, so a zero from a
// negative quotient keeps its sign ("-0.000000").
TEST_F(CylindersTest, HeightCentreAndRotation) {
  // A VRML cylinder stands along y, centred on the origin, so the rotation turns +y onto the bond
  // and the translation moves it to the midpoint. In these cases the angle is measured from +y to
  // the direction of the end with the smaller x, or of the first atom when both x are equal. The
  // diagonal points to its second end: acos(-1 / 1.732051) = 2.186276. A bond straight up points
  // back down to its first atom and gets pi.
  struct Case {
    const char* name;
    HandAtom a, b;
    const char* height;
    const char* translation;
    const char* rotation;
  };
  // The quotient case needs single precision: 0.16 / 0.51 is 0.31372549, which prints as 0.313725
  // from a double but as 0.313726 once rounded to a float. With zero length there is no direction
  // to measure, and the expected angle is 0.
  std::vector<Case> cases = {
      {"diagonal, second end kept", {'C', 1, 1, 1}, {'C', 0, 0, 0}, "1.732051", "0.500000 0.500000 0.500000",
       "-1.0 0.0 1.000000 2.186276"},
      {"upwards along +z", {'C', 1, 2, 3}, {'C', 2, 2.5f, 1.5f}, "1.870829", "1.500000 2.250000 2.250000",
       "1.0 0.0 0.666667 1.841346"},
      {"along x", {'C', 0, 0, 0}, {'C', 2, 0, 0}, "2.000000", "1.000000 0.000000 0.000000",
       "0.0 0.0 1.0 1.570796"},
      {"vertical upwards", {'C', 0, 0, 0}, {'C', 0, 3, 0}, "3.000000", "0.000000 1.500000 0.000000",
       "0.0 0.0 1.0 3.141593"},
      {"vertical downwards", {'C', 0, 3, 0}, {'C', 0, 0, 0}, "3.000000", "0.000000 1.500000 0.000000",
       "0.0 0.0 1.0 0.000000"},
      {"horizontal plane", {'C', 0, 0, 0}, {'C', 1, 0, 1}, "1.414214", "0.500000 0.000000 0.500000",
       "-1.0 0.0 1.000000 1.570796"},
      {"shared x, rising", {'C', 0, 0, 0}, {'C', 0, 1, 1}, "1.414214", "0.000000 0.500000 0.500000",
       "-1.0 0.0 -0.000000 2.356194"},
      {"shared x, falling", {'C', 0, 1, 1}, {'C', 0, 0, 0}, "1.414214", "0.000000 0.500000 0.500000",
       "1.0 0.0 -0.000000 0.785398"},
      {"axis quotient rounded to a float", {'C', 0, 0, 0}, {'C', -0.16f, 0, 0.51f}, "0.534509",
       "-0.080000 0.000000 0.255000", "1.0 0.0 0.313726 1.570796"},
      {"zero length", {'C', 5, 5, 5}, {'C', 5, 5, 5}, "0.000000", "5.000000 5.000000 5.000000",
       "0.0 0.0 1.0 0.000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Converter fresh(nullptr, console);
    placeAtoms(*fresh.molecule, {c.a, c.b});
    StringSink text;
    // A new memory for each case makes each bond write its shape in full. With a shared one,
    // 1.870829 would lie within 0.75 of 1.732051 and the second case would print USE BOND without
    // its height.
    BondShapeMemory first;
    writeBondCylinder(first, text, placeCylinder(fresh.molecule->atoms[0], fresh.molecule->atoms[1], Inferred),
                      kInferred, false, true);
    EXPECT_EQ(text.text(),
              std::string("Transform {\n\tchildren [\n\t\tDEF BOND Shape {\n\t\t\tappearance Appearance {\n"
                          "\t\t\t\tmaterial Material {\n\t\t\t\tdiffuseColor 0.400000 0.400000 0.400000\n"
                          "\t\t\t\t}\n\t\t\t}\n\t\t\tgeometry Cylinder {\n\t\t\t\ttop    FALSE\n"
                          "\t\t\t\tbottom FALSE\n\t\t\t\tradius 0.100000\n\t\t\t\theight ") +
                  c.height + "\n\t\t\t}\n\t\t}\n\t]\n\ttranslation\t" + c.translation + "\n\n\trotation\t" +
                  c.rotation + "\n}\n");
  }
}

// The shape named BOND is shared while the new height lies within 0.75 of
// the height that defined it.
TEST_F(CylindersTest, ReuseWindow) {
  struct Case {
    float next;
    bool reused;
    float lastAfter;
  };
  // Measured from 1.5: 2.2 is 0.7 away and shares, 2.3 is 0.8 away and does not, 0.74 is 0.76 away
  // and does not, 0.8 is 0.7 away and shares. After sharing, the remembered height is still 1.5,
  // so a run of slowly growing bonds cannot drag the window along.
  std::vector<Case> cases = {{2.2f, true, 1.5f}, {2.3f, false, 2.3f}, {0.74f, false, 0.74f},
                             {0.8f, true, 1.5f}, {1.5f, true, 1.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.next);
    // Clearing the flag alone is enough to make the next bond define BOND again, whatever height
    // the previous case left behind. That sets the remembered height back to 1.5.
    memory.bondShapeDefined = false;
    placeAlongX({1.5f, c.next});
    EXPECT_NE(bond(0, 1).find("\t\tDEF BOND Shape {\n"), std::string::npos);
    std::string second = bond(0, 2);
    EXPECT_EQ(second.find("\t\tUSE BOND\n") != std::string::npos, c.reused);
    EXPECT_EQ(second.find("\t\tDEF BOND Shape {\n") != std::string::npos, !c.reused);
    EXPECT_EQ(memory.lastBondHeight, c.lastAfter);
    // A reused shape keeps its height: the new bond's own is not written.
    EXPECT_EQ(second.find("height") == std::string::npos, c.reused);
  }
}

TEST_F(CylindersTest, FirstBondDefinedEvenWhenShort) {
  placeAlongX({0.5f});
  ASSERT_EQ(memory.lastBondHeight, 0.0f);  // within 0.75 of the bond, but no BOND exists yet
  // The flag has to outrank the height window here: |0.5 - 0| is inside it, and a USE of a name
  // without an earlier DEF is not valid VRML.
  EXPECT_NE(bond(0, 1).find("\t\tDEF BOND Shape {\n"), std::string::npos);
}

TEST_F(CylindersTest, ForcedAndAnonymousShapes) {
  placeAlongX({1.5f, 1.6f, 1.7f});
  bond(0, 1);
  // Forced: a new BOND of the same height range.
  std::string forced = bond(0, 2, true, true);
  // 1.6 is only 0.1 from the defining 1.5, so it is the force flag alone that prevents sharing.
  // Defining BOND a second time is allowed, and a later USE takes the latest definition.
  EXPECT_EQ(forced.find("USE BOND"), std::string::npos);
  EXPECT_NE(forced.find("\t\tDEF BOND Shape {\n"), std::string::npos);
  EXPECT_FLOAT_EQ(memory.lastBondHeight, 1.6f);
  // Anonymous: a plain Shape that leaves the remembered height alone.
  std::string anonymous = bond(0, 3, true, false);
  EXPECT_EQ(anonymous.find("BOND"), std::string::npos);
  EXPECT_NE(anonymous.find("\t\tShape {\n\t\t\tappearance Appearance {\n"), std::string::npos);
  EXPECT_NE(anonymous.find("\t\t\t\theight 1.700000\n"), std::string::npos);
  EXPECT_FLOAT_EQ(memory.lastBondHeight, 1.6f);
  // Not forced, not defining: the last BOND is still shared.
  EXPECT_NE(bond(0, 3, false, false).find("\t\tUSE BOND\n"), std::string::npos);
}

TEST_F(CylindersTest, AnonymousShapeIsNoBondToShare) {
  placeAlongX({1.5f, 1.5f});
  EXPECT_EQ(bond(0, 1, false, false).find("BOND"), std::string::npos);
  // The heights are equal, so a match by height alone would share. The anonymous shape must not
  // have marked BOND as defined, or this bond would refer to a name the document lacks.
  EXPECT_NE(bond(0, 2).find("\t\tDEF BOND Shape {\n"), std::string::npos);
}

// A painted set: each kind's cylinder of unit height defined at its first
// bond and used by name after, each bond's Transform stretching it to its own.
TEST(PaintedCylinders, EachKindDefinedOnceAndStretched) {
  CylinderSet set;
  set.painted = true;
  set.kinds = {{"bond_chain1", {{0.2f, 1, 0.2f}}, kBondRadius}, {"hydrogen_bond", {{0.6f, 0.6f, 0.6f}}, kBondRadius}};
  // The last argument picks the entry in kinds: two bonds of bond_chain1, 2 and 1.732051 long,
  // then one hydrogen_bond of length 3.
  set.cylinders = {placeCylinder(Point{0, 0, 0}, Point{0, 2, 0}, 0), placeCylinder(Point{1, 1, 1}, Point{0, 0, 0}, 0),
                   placeCylinder(Point{0, 0, 0}, Point{0, 0, 3}, 1)};
  StringSink text;
  writeBondCylinders(text, set);
  // VRML applies the scale before the rotation, whatever order the fields are written in, so it
  // stretches the cylinder along its own y axis and leaves the radius alone. Because the defined
  // height is 1, the y factor is the bond length itself: the second bond reuses the first one's
  // shape and still gets its exact 1.732051, unlike a shared BOND, which keeps the height it was
  // defined with.
  EXPECT_EQ(text.text(),
            "Transform {\n"
            "\tchildren [\n"
            "\t\tDEF bond_chain1 Shape {\n"
            "\t\t\tappearance Appearance {\n"
            "\t\t\t\tmaterial Material {\n"
            "\t\t\t\tdiffuseColor 0.200000 1.000000 0.200000\n"
            "\t\t\t\t}\n"
            "\t\t\t}\n"
            "\t\t\tgeometry Cylinder {\n"
            "\t\t\t\ttop    FALSE\n"
            "\t\t\t\tbottom FALSE\n"
            "\t\t\t\tradius 0.100000\n"
            "\t\t\t\theight 1.000000\n"
            "\t\t\t}\n"
            "\t\t}\n"
            "\t]\n"
            "\ttranslation\t0.000000 1.000000 0.000000\n"
            "\n"
            "\trotation\t0.0 0.0 1.0 3.141593\n"
            "\tscale 1 2.000000 1\n"
            "}\n"
            "Transform {\n"
            "\tchildren [\n"
            "\t\tUSE bond_chain1\n"
            "\t]\n"
            "\ttranslation\t0.500000 0.500000 0.500000\n"
            "\n"
            "\trotation\t-1.0 0.0 1.000000 2.186276\n"
            "\tscale 1 1.732051 1\n"
            "}\n"
            "Transform {\n"
            "\tchildren [\n"
            "\t\tDEF hydrogen_bond Shape {\n"
            "\t\t\tappearance Appearance {\n"
            "\t\t\t\tmaterial Material {\n"
            "\t\t\t\tdiffuseColor 0.600000 0.600000 0.600000\n"
            "\t\t\t\t}\n"
            "\t\t\t}\n"
            "\t\t\tgeometry Cylinder {\n"
            "\t\t\t\ttop    FALSE\n"
            "\t\t\t\tbottom FALSE\n"
            "\t\t\t\tradius 0.100000\n"
            "\t\t\t\theight 1.000000\n"
            "\t\t\t}\n"
            "\t\t}\n"
            "\t]\n"
            "\ttranslation\t0.000000 0.000000 1.500000\n"
            "\n"
            "\trotation\t-1.0 0.0 -0.000000 1.570796\n"
            "\tscale 1 3.000000 1\n"
            "}\n");
}

}  // namespace
}  // namespace molworld
