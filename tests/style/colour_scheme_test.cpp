/*
 * Checks the functions that colour a residue by chain, structure class, B-factor or place along
 * the chain, and those that turn a scheme's name into the scheme and back. The blends are tested
 * at their fixed points, between them and outside their range.
 */
#include "style/colour_scheme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace molworld {
namespace {

// Blended channels can carry float rounding, so they are compared within 1e-6.
void expectColour(const Rgb& actual, const Rgb& expected) {
  EXPECT_NEAR(actual.red, expected.red, 1e-6);
  EXPECT_NEAR(actual.green, expected.green, 1e-6);
  EXPECT_NEAR(actual.blue, expected.blue, 1e-6);
}

TEST(ColourScheme, WordsNameSchemesInAnyCase) {
  struct Case {
    const char* word;
    std::optional<ColourScheme> scheme;
  };
  // The whole word has to match: "chains" is one letter too long and "bfacto" one too short, and
  // both give no scheme.
  for (const Case& c : {Case{"element", ColourScheme::Element}, {"CHAIN", ColourScheme::Chain},
                        {"Secondary", ColourScheme::Secondary}, {"ss", ColourScheme::Secondary},
                        {"bfactor", ColourScheme::BFactor}, {"B", ColourScheme::BFactor},
                        {"rainbow", ColourScheme::Rainbow}, {"spectrum", ColourScheme::Rainbow},
                        {"", std::nullopt}, {"chains", std::nullopt}, {"bfacto", std::nullopt}}) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(colourSchemeNamed(c.word), c.scheme);
  }
  // The name given for each scheme must be a word that leads back to it.
  for (ColourScheme s : {ColourScheme::Element, ColourScheme::Chain, ColourScheme::Secondary,
                         ColourScheme::BFactor, ColourScheme::Rainbow})
    EXPECT_EQ(colourSchemeNamed(colourSchemeName(s)), s);
}

TEST(ColourScheme, ChainsTakeTheCycleInOrderAndItRepeats) {
  expectColour(chainColour(0), {0.2f, 1.0f, 0.2f});
  expectColour(chainColour(1), {0.0f, 1.0f, 1.0f});
  expectColour(chainColour(3), {1.0f, 1.0f, 0.0f});
  expectColour(chainColour(16), chainColour(0));
  // In C++ -1 % 16 is -1, so a negative index needs care of its own; it takes the first colour.
  expectColour(chainColour(-1), chainColour(0));
  for (int i = 1; i < 16; ++i) {
    Rgb a = chainColour(i - 1), b = chainColour(i);
    EXPECT_FALSE(a.red == b.red && a.green == b.green && a.blue == b.blue) << "neighbours " << i - 1 << ", " << i;
  }
}

TEST(ColourScheme, StructureClassesHaveTheirColours) {
  expectColour(structureColour(StructureClass::Helix), {1, 0, 0});
  expectColour(structureColour(StructureClass::Strand), {1, 1, 0});
  expectColour(structureColour(StructureClass::Other), {0, 1, 0});
}

TEST(ColourScheme, BFactorsRunBlueWhiteRedOverTheirRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float b, low, high;
    Rgb expected;
  };
  // In 10..50 the value 20 is a quarter of the way, halfway from blue to white, hence 0.5, 0.5, 1.
  // Values outside take the end colours and nan the low one. A range of no width, where the
  // fraction would be 0 / 0, gives white, as does an unknown range.
  for (const Case& c : {Case{10, 10, 50, {0, 0, 1}}, {30, 10, 50, {1, 1, 1}}, {50, 10, 50, {1, 0, 0}},
                        {20, 10, 50, {0.5f, 0.5f, 1}}, {40, 10, 50, {1, 0.5f, 0.5f}},
                        {-5, 10, 50, {0, 0, 1}}, {90, 10, 50, {1, 0, 0}}, {nan, 10, 50, {0, 0, 1}},
                        {7, 7, 7, {1, 1, 1}}, {7, nan, nan, {1, 1, 1}}}) {
    SCOPED_TRACE(testing::Message() << c.b << " in " << c.low << ".." << c.high);
    expectColour(bFactorColour(c.b, c.low, c.high), c.expected);
  }
}

TEST(ColourScheme, RainbowRunsFromBlueToRed) {
  struct Case {
    float place;
    Rgb expected;
  };
  // The fixed points lie a quarter apart: blue, cyan, green, yellow, red. 0.875 is halfway from
  // yellow to red, so green is 0.5, and places outside 0..1 take the end colours.
  for (const Case& c : {Case{0, {0, 0, 1}}, {0.25f, {0, 1, 1}}, {0.5f, {0, 1, 0}}, {0.75f, {1, 1, 0}},
                        {1, {1, 0, 0}}, {0.875f, {1, 0.5f, 0}}, {0.125f, {0, 0.5f, 1}},
                        {-1, {0, 0, 1}}, {2, {1, 0, 0}}}) {
    SCOPED_TRACE(c.place);
    expectColour(rainbowColour(c.place), c.expected);
  }
}

}  // namespace
}  // namespace molworld
