/*
 * Checks the VRML text written for a single bond: a Transform holding a Cylinder, its centre, and
 * the rotation that turns it along the bond. The tests place atoms by hand, capture the output of
 * one writer call and compare it, whole or in parts. Two values on the converter, bondShapeDefined
 * and lastBondHeight, carry over from bond to bond and decide between a new shape and USE BOND, so
 * the order of calls within a test matters. The geometry and texture tables take a fresh converter
 * per row to keep that state out.
 */
#include "vrml/cylinders.h"

#include <gtest/gtest.h>

#include <sstream>

#include "driver/converter.h"
#include "support/world_check.h"

namespace molworld {
namespace {

using testing::captureOutput;
using testing::HandAtom;
using testing::placeAtoms;

class CylindersTest : public ::testing::Test {
 protected:
  // Writes the bond from atom a to atom b in the default inferred-bond colour.
  std::string bond(std::int32_t a, std::int32_t b, bool forceNewShape = false, bool defineShape = true,
                   Rgb color = {0.4f, 0.4f, 0.4f}) {
    // Each call captures afresh, so the returned string holds this bond only; the tests rely on
    // that when they look for DEF or USE in the second of two bonds.
    StringSink& text = captureOutput(*converter.molecule);
    writeBondCylinder(converter, *converter.molecule->output, a, b, color.red, color.green, color.blue,
                      forceNewShape, defineShape);
    return text.text();
  }
  // Atom i at (heights[i], 0, 0) from atom 0 at the origin.
  void placeAlongX(std::initializer_list<float> heights) {
    placeAtoms(*converter.molecule, {});
    // One more than the heights, for atom 0, which value-initialisation leaves at the origin. With
    // heights {1.5, 1.6}, atoms 1 and 2 get those x values and i ends at 3, the count stored
    // below.
    auto atoms = std::make_unique<Atom[]>(heights.size() + 1);
    std::int32_t i = 1;
    for (float h : heights) atoms[i++].x = h;
    converter.molecule->atoms = std::move(atoms);
    converter.molecule->atomCount = i;
  }
  std::ostringstream console;
  Converter converter{nullptr, console};
};

// The height is the distance sqrt(3) = 1.732051, and the angle 2.186276 is acos(-1 / 1.732051).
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
  EXPECT_FLOAT_EQ(converter.lastBondHeight, 1.7320508f);
}

// Length, centre and orientation of bonds in every direction. The axis's
// third component is written through %f like printf, so a zero from a
// negative quotient keeps its sign ("-0.000000").
TEST_F(CylindersTest, HeightCentreAndRotation) {
  struct Case {
    const char* name;
    HandAtom a, b;
    const char* height;
    const char* translation;
    const char* rotation;
  };
  // A VRML Cylinder stands along y, so each rotation axis lies in the xz plane at right angles to
  // the bond. In the +z row the bond is (1, 0.5, -1.5): 1 * 1 + 0.666667 * -1.5 = 0, and the angle
  // is acos(-0.5 / 1.870829) = 1.841346. Bonds with no z difference turn about the z axis instead,
  // since x over z would divide by zero; the zero-length row expects angle 0, not nan.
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
    StringSink& text = captureOutput(*fresh.molecule);
    writeBondCylinder(fresh, *fresh.molecule->output, 0, 1, 0.4f, 0.4f, 0.4f, false, true);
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
    // Shows which height the window is measured from: a reused bond leaves 1.5 in place, so a run
    // of slowly growing bonds cannot drift away from the shape that is drawn.
    float lastAfter;
  };
  // Around 1.5: 2.2 differs by 0.7 and shares, 2.3 by 0.8 and does not; below it, 0.8 differs by
  // 0.7 and shares, 0.74 by 0.76 and does not.
  std::vector<Case> cases = {{2.2f, true, 1.5f}, {2.3f, false, 2.3f}, {0.74f, false, 0.74f},
                             {0.8f, true, 1.5f}, {1.5f, true, 1.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.next);
    // The converter lives through the whole loop; without this reset the 1.5 bond that opens the
    // second row would reuse the BOND left by the first, and the DEF check would fail.
    converter.bondShapeDefined = false;
    placeAlongX({1.5f, c.next});
    EXPECT_NE(bond(0, 1).find("\t\tDEF BOND Shape {\n"), std::string::npos);
    std::string second = bond(0, 2);
    EXPECT_EQ(second.find("\t\tUSE BOND\n") != std::string::npos, c.reused);
    EXPECT_EQ(second.find("\t\tDEF BOND Shape {\n") != std::string::npos, !c.reused);
    EXPECT_EQ(converter.lastBondHeight, c.lastAfter);
    // A reused shape keeps its height: the new bond's own is not written.
    EXPECT_EQ(second.find("height") == std::string::npos, c.reused);
  }
}

// USE of a name that was never defined is invalid VRML, so the flag has to win over the height
// comparison.
TEST_F(CylindersTest, FirstBondDefinedEvenWhenShort) {
  placeAlongX({0.5f});
  ASSERT_EQ(converter.lastBondHeight, 0.0f);  // within 0.75 of the bond, but no BOND exists yet
  EXPECT_NE(bond(0, 1).find("\t\tDEF BOND Shape {\n"), std::string::npos);
}

TEST_F(CylindersTest, ForcedAndAnonymousShapes) {
  placeAlongX({1.5f, 1.6f, 1.7f});
  bond(0, 1);
  // Forced: a new BOND of the same height range.
  std::string forced = bond(0, 2, true, true);
  EXPECT_EQ(forced.find("USE BOND"), std::string::npos);
  EXPECT_NE(forced.find("\t\tDEF BOND Shape {\n"), std::string::npos);
  EXPECT_FLOAT_EQ(converter.lastBondHeight, 1.6f);
  // Anonymous: a plain Shape that leaves the remembered height alone.
  std::string anonymous = bond(0, 3, true, false);
  EXPECT_EQ(anonymous.find("BOND"), std::string::npos);
  EXPECT_NE(anonymous.find("\t\tShape {\n\t\t\tappearance Appearance {\n"), std::string::npos);
  EXPECT_NE(anonymous.find("\t\t\t\theight 1.700000\n"), std::string::npos);
  EXPECT_FLOAT_EQ(converter.lastBondHeight, 1.6f);
  // Not forced, not defining: the last BOND is still shared.
  EXPECT_NE(bond(0, 3, false, false).find("\t\tUSE BOND\n"), std::string::npos);
}

// Both bonds are 1.5 long. If the unnamed shape were recorded as a BOND, the second bond would
// write USE BOND with no DEF before it.
TEST_F(CylindersTest, AnonymousShapeIsNoBondToShare) {
  placeAlongX({1.5f, 1.5f});
  EXPECT_EQ(bond(0, 1, false, false).find("BOND"), std::string::npos);
  EXPECT_NE(bond(0, 2).find("\t\tDEF BOND Shape {\n"), std::string::npos);
}

// The texture of the first bond kind (Inferred, HydrogenBond, SaltBridge,
// Covalent) whose colour is exactly the passed one and whose texture is set.
TEST_F(CylindersTest, BondTextureByColour) {
  struct Case {
    const char* name;
    // Index order is inferred, covalent, hydrogen, salt bridge, the same as the textures below;
    // the search order differs, with covalent last.
    Rgb colors[4];
    const char* textures[4];  // nbond, cbond, hbond, sbond
    Rgb passed;
    const char* expected;  // the appearance line after the head
  };
  const Rgb defaults[4] = {{0.4f, 0.4f, 0.4f}, {0.5f, 0.5f, 0.5f}, {0.6f, 0.6f, 0.6f}, {0.7f, 0.7f, 0.7f}};
  // Changes one kind's colour so that two kinds can collide; with(0, defaults[0]) changes nothing
  // and keeps the four default colours.
  auto with = [&](int i, Rgb c) {
    Case row{};
    std::copy(defaults, defaults + 4, row.colors);
    row.colors[i] = c;
    return row;
  };
  std::vector<Case> cases;
  auto add = [&](const char* name, Case row, std::array<const char*, 4> textures, Rgb passed,
                 const char* expected) {
    row.name = name;
    std::copy(textures.begin(), textures.end(), row.textures);
    row.passed = passed;
    row.expected = expected;
    cases.push_back(row);
  };
  const char* hb = "textures/hbond.png";
  const char* nb = "textures/nbond.png";
  add("hydrogen bond colour, its texture set", with(0, defaults[0]), {nullptr, nullptr, hb, nullptr},
      defaults[2], "\t\t\t\ttexture ImageTexture {\n\t\t\t\turl \"textures/hbond.png\"\n");
  add("inferred colour, only the hydrogen texture set", with(0, defaults[0]), {nullptr, nullptr, hb, nullptr},
      defaults[0], "\t\t\t\tmaterial Material {\n\t\t\t\tdiffuseColor 0.400000 0.400000 0.400000\n");
  add("colour of no kind", with(0, defaults[0]), {nb, nb, nb, nb}, Rgb{0.4f, 0.4f, 0.41f},
      "\t\t\t\tmaterial Material {\n\t\t\t\tdiffuseColor 0.400000 0.400000 0.410000\n");
  // Hydrogen takes the inferred 0.4 here; the inferred kind matches first but has no texture, so
  // the search must go on.
  add("shared colour, first kind untextured", with(2, defaults[0]), {nullptr, nullptr, hb, nullptr},
      defaults[0], "\t\t\t\ttexture ImageTexture {\n\t\t\t\turl \"textures/hbond.png\"\n");
  add("shared colour, inferred comes first", with(2, defaults[0]), {nb, nullptr, hb, nullptr}, defaults[0],
      "\t\t\t\ttexture ImageTexture {\n\t\t\t\turl \"textures/nbond.png\"\n");
  // Covalent is given the salt bridge's 0.7, so both match and both have textures; going by array
  // order would give cbond.
  add("covalent comes after the salt bridge", with(1, defaults[3]), {nullptr, "textures/cbond.png", nullptr,
      "textures/sbond.png"}, defaults[3], "\t\t\t\ttexture ImageTexture {\n\t\t\t\turl \"textures/sbond.png\"\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Converter fresh(nullptr, console);
    std::copy(c.colors, c.colors + 4, fresh.bondColors);
    fresh.nbondTexture = c.textures[0];
    fresh.cbondTexture = c.textures[1];
    fresh.hbondTexture = c.textures[2];
    fresh.sbondTexture = c.textures[3];
    placeAtoms(*fresh.molecule, {{'C', 0, 0, 0}, {'C', 1, 0, 0}});
    StringSink& text = captureOutput(*fresh.molecule);
    writeBondCylinder(fresh, *fresh.molecule->output, 0, 1, c.passed.red, c.passed.green, c.passed.blue,
                      false, true);
    // The expected lines are joined directly to the closing braces, so a texture and a material
    // written together would not match.
    EXPECT_NE(text.text().find(std::string("\t\t\tappearance Appearance {\n") + c.expected +
                               "\t\t\t\t}\n\t\t\t}\n\t\t\tgeometry Cylinder {\n"),
              std::string::npos)
        << text.text();
  }
}

}  // namespace
}  // namespace molworld
