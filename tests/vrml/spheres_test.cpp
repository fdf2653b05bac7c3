/*
 * Checks, mostly by exact text, what atomSpheres and writeAtomSpheres produce for a molecule's
 * atoms. A test fills the converter's molecule, by hand through placeAtoms or from PDB lines
 * through loadPdb, may set a texture in the style, and then calls pass() to get the text. Each
 * atom becomes a Transform at its position, which holds a DEF of the element's shape at its first
 * atom, a USE at later ones, or nothing for a letter that is not drawn. Molecule and style last
 * for the whole test, while the record of what is already defined lasts for one pass.
 */
#include "vrml/spheres.h"

#include <gtest/gtest.h>

#include <sstream>

#include "driver/converter.h"
#include "support/test_support.h"
#include "support/world_check.h"

namespace molworld {
namespace {

using testing::placeAtoms;

class SpheresTest : public ::testing::Test {
 protected:
  // Writes into a fresh sink on each call, so the result is the text of that pass alone. The
  // default radius leaves each element its own; a given value is used for every shape.
  std::string pass(SphereRadius radius = {}) {
    StringSink text;
    writeAtomSpheres(text, atomSpheres(*converter.molecule, converter.style, radius));
    return text.text();
  }
  // Must stay declared before converter: members are built in declaration order and destroyed in
  // reverse, so the stream exists for as long as the converter that was given it.
  std::ostringstream console;
  Converter converter{nullptr, console};
};

// The second carbon must come out as a USE, the oxygen as a DEF of its own, and 'A' as a Transform
// with empty children that still keeps its translation.
TEST_F(SpheresTest, EachElementDefinedAtItsFirstAtomOnly) {
  placeAtoms(*converter.molecule, {{'C', 1.5f, -2, 0.25f}, {'C', 0, 0, 0}, {'O', 1, 2, 3}, {'A', -1, -1, -1}});
  EXPECT_EQ(pass(),
            "Transform {\n"
            "\tchildren [\n"
            "\t\tDEF C Shape {\n"
            "\t\t\tappearance Appearance {\n"
            "\t\t\t\tmaterial Material {\n"
            "\t\t\t\tdiffuseColor 0.300000 0.300000 0.300000\n"
            "\t\t\t\t}\n"
            "\t\t\t}\n"
            "\t\t\tgeometry Sphere {\n"
            "\t\t\t\tradius    0.910000\n"
            "\t\t\t}\n"
            "\t\t}\n"
            "\t]\n"
            "\ttranslation\t1.500000 -2.000000 0.250000\n"
            "}\n"
            "Transform {\n"
            "\tchildren [\n"
            "\t\tUSE C\n"
            "\t]\n"
            "\ttranslation\t0.000000 0.000000 0.000000\n"
            "}\n"
            "Transform {\n"
            "\tchildren [\n"
            "\t\tDEF O Shape {\n"
            "\t\t\tappearance Appearance {\n"
            "\t\t\t\tmaterial Material {\n"
            "\t\t\t\tdiffuseColor 0.900000 0.100000 0.100000\n"
            "\t\t\t\t}\n"
            "\t\t\t}\n"
            "\t\t\tgeometry Sphere {\n"
            "\t\t\t\tradius    0.650000\n"
            "\t\t\t}\n"
            "\t\t}\n"
            "\t]\n"
            "\ttranslation\t1.000000 2.000000 3.000000\n"
            "}\n"
            "Transform {\n"
            "\tchildren [\n"
            "\t]\n"
            "\ttranslation\t-1.000000 -1.000000 -1.000000\n"
            "}\n");
}

// Every drawn letter with its own radius and colour, and letters that are not drawn.
TEST_F(SpheresTest, ElementTable) {
  struct Case {
    char letter;
    std::string definition;  // the lines between "children [" and "]"; empty when not drawn
  };
  // Colour and radius are passed as text, so all six decimals are compared as written.
  auto shape = [](const char* name, const char* color, const char* radius) {
    return std::string("\t\tDEF ") + name + " Shape {\n\t\t\tappearance Appearance {\n\t\t\t\tmaterial Material {\n" +
           "\t\t\t\tdiffuseColor " + color + "\n\t\t\t\t}\n\t\t\t}\n\t\t\tgeometry Sphere {\n\t\t\t\tradius    " +
           radius + "\n\t\t\t}\n\t\t}\n";
  };
  // Letters are matched by case: 'C' is drawn, 'c' is not.
  std::vector<Case> cases = {
      {'C', shape("C", "0.300000 0.300000 0.300000", "0.910000")},
      {'N', shape("N", "0.100000 0.900000 0.100000", "0.750000")},
      {'O', shape("O", "0.900000 0.100000 0.100000", "0.650000")},
      {'H', shape("H", "1.000000 1.000000 1.000000", "0.790000")},
      {'P', shape("P", "0.100000 0.100000 0.900000", "1.230000")},
      {'S', shape("S", "0.800000 0.800000 0.100000", "1.090000")},
      {'c', ""},
      {'A', ""},
      {' ', ""},
      {'\0', ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("letter '") + c.letter + "'");
    // Two atoms per letter show both the DEF and the USE. The expected text has just two
    // Transforms, so placeAtoms has to replace the atoms of the round before.
    placeAtoms(*converter.molecule, {{c.letter, 0, 0, 0}, {c.letter, 1, 1, 1}});
    std::string second = c.definition.empty() ? "" : std::string("\t\tUSE ") + c.letter + "\n";
    EXPECT_EQ(pass(), "Transform {\n\tchildren [\n" + c.definition +
                          "\t]\n\ttranslation\t0.000000 0.000000 0.000000\n}\n"
                          "Transform {\n\tchildren [\n" + second +
                          "\t]\n\ttranslation\t1.000000 1.000000 1.000000\n}\n");
  }
}

TEST_F(SpheresTest, OneRadiusForEveryElement) {
  // The own radii, 1.23 for P and 0.79 for H, both differ from the 0.4 asked for, so a shape that
  // kept its own would show.
  placeAtoms(*converter.molecule, {{'P', 0, 0, 0}, {'H', 0, 0, 0}});
  std::string world = pass(SphereRadius{0.4f});
  // Both shapes carry the common radius, neither the element's own.
  auto count = [&world](const std::string& text) {
    int n = 0;
    for (std::size_t at = world.find(text); at != std::string::npos; at = world.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("DEF "), 2);
  // Counting the bare label too rules out a radius line with some other value, which the next
  // check alone would miss.
  EXPECT_EQ(count("radius    "), 2);
  EXPECT_EQ(count("radius    0.400000\n"), 2);
}

TEST_F(SpheresTest, TextureReplacesTheColourOfItsElementOnly) {
  converter.style.elementTextures[Carbon] = "textures/carbon.png";
  placeAtoms(*converter.molecule, {{'C', 0, 0, 0}, {'N', 0, 0, 0}});
  std::string world = pass();
  EXPECT_NE(world.find("\t\tDEF C Shape {\n\t\t\tappearance Appearance {\n\t\t\t\ttexture ImageTexture {\n"
                       "\t\t\t\turl \"textures/carbon.png\"\n\t\t\t\t}\n\t\t\t}\n\t\t\tgeometry Sphere {\n"),
            std::string::npos);
  // Nitrogen's colour starts with 0.100000, so this prefix could only come from carbon's material.
  EXPECT_EQ(world.find("diffuseColor 0.300000"), std::string::npos);
  EXPECT_NE(world.find("\t\tDEF N Shape {\n\t\t\tappearance Appearance {\n\t\t\t\tmaterial Material {\n"
                       "\t\t\t\tdiffuseColor 0.100000 0.900000 0.100000\n"),
            std::string::npos);
}

// The second pass must write DEF again, not USE: a USE is valid only after a DEF in the same
// world.
TEST_F(SpheresTest, EmptyTableWritesNothingAndEachPassDefinesAgain) {
  EXPECT_EQ(pass(), "");
  placeAtoms(*converter.molecule, {{'S', 0, 0, 0}});
  std::string first = pass();
  EXPECT_NE(first.find("DEF S Shape"), std::string::npos);
  EXPECT_EQ(pass(), first);
}

// An atom record that names its element in columns 77-78.
std::string elementLine(const std::string& name, const std::string& symbol, double x) {
  // The line needs at least 76 characters, or replace throws. Offset 76 is column 77, and the
  // symbol must be two characters wide, as in " C", to keep the line's length.
  std::string line = testing::atomLine(name, x, 0, 0, "HETATM");
  return line.replace(76, 2, symbol);
}

// An element outside the six gets a sphere of its own, named by its symbol
// in its usual case at its first atom and used after, in its CPK colour and
// (in SPACEFILL) its covalent radius; a letter that names no element still
// draws nothing.
TEST_F(SpheresTest, EveryElementDrawn) {
  // The atoms sit at x = 1 to 5, so each expected Transform can be told by its translation. The
  // name " CA " with symbol " C" must give carbon, the second zinc a USE, and "XX  " an empty
  // Transform.
  converter.loadPdb(std::make_unique<StringLineSource>(
      elementLine("ZN  ", "ZN", 1) + elementLine(" CA ", " C", 2) + elementLine("ZN  ", "ZN", 3) +
      elementLine("SE  ", "SE", 4) + testing::atomLine("XX  ", 5, 0, 0) + "END\n"));
  auto shape = [](const char* name, const char* color, const char* radius) {
    return std::string("\t\tDEF ") + name + " Shape {\n\t\t\tappearance Appearance {\n\t\t\t\tmaterial Material {\n" +
           "\t\t\t\tdiffuseColor " + color + "\n\t\t\t\t}\n\t\t\t}\n\t\t\tgeometry Sphere {\n\t\t\t\tradius    " +
           radius + "\n\t\t\t}\n\t\t}\n";
  };
  auto atom = [](const std::string& children, const char* x) {
    return "Transform {\n\tchildren [\n" + children + "\t]\n\ttranslation\t" + x + " 0.000000 0.000000\n}\n";
  };
  EXPECT_EQ(pass(), atom(shape("Zn", "0.490196 0.501961 0.690196", "1.220000"), "1.000000") +
                        atom(shape("C", "0.300000 0.300000 0.300000", "0.910000"), "2.000000") +
                        atom("\t\tUSE Zn\n", "3.000000") +
                        atom(shape("Se", "1.000000 0.631373 0.000000", "1.200000"), "4.000000") + atom("", "5.000000"));
  // The common radius holds for elements outside the six as well: zinc's 1.22 becomes 0.4 and its
  // colour stays.
  EXPECT_NE(pass(SphereRadius{0.4f}).find(shape("Zn", "0.490196 0.501961 0.690196", "0.400000")), std::string::npos);
}

}  // namespace
}  // namespace molworld
