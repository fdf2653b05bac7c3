/*
 * Checks how a two-character element field, with column 14 of the atom line as the fallback,
 * becomes a drawn letter and an atomic number, and what the element table holds for each number.
 * The rules for text are pinned by lists of cases, and the failing input is put into the message.
 * For the table, gemmi serves as an independent reference, and each symbol is fed back through
 * atomicNumber so that lookup and table must agree.
 */
#include "molecule/element.h"

#include <gtest/gtest.h>

#include <gemmi/elem.hpp>
#include <string>

namespace molworld {
namespace {

TEST(Element, SymbolsAsColumns77To78WriteThem) {
  struct Case {
    const char* symbol;
    bool isSymbol;
  };
  // A symbol fills exactly two characters, right-justified and in upper case: " H" passes, while
  // "C ", "Zn" and the three characters of " C\n" do not. D counts as a symbol, X does not.
  const Case cases[] = {
      {" H", true},  {"OG", true},  {" D", true},  {"ZN", true},    {" W", true},  {" U", true},
      {"UU", false}, {" J", false}, {" Q", false}, {"C ", false},   {"Zn", false}, {"zn", false},
      {"  ", false}, {" X", false}, {"", false},   {" C\n", false}, {"1H", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("[") + c.symbol + "]");
    EXPECT_EQ(isElementSymbol(c.symbol), c.isSymbol);
  }
}

TEST(Element, LetterStored) {
  struct Case {
    const char* symbol;
    char column14, expected;
  };
  // ZN with N in column 14 is stored as 'n': a plain 'N' would be drawn as nitrogen. FE keeps its
  // 'E', which is no drawn letter and so misleads nobody.
  const Case cases[] = {
      {" C", 'A', 'C'},   {" S", 'G', 'S'}, {" D", 'D', 'H'},  // a drawn element decides
      {"ZN", 'N', 'n'},   {"FE", 'E', 'E'}, {" F", 'H', 'h'},  // another element is drawn as none
      {"CA", '\0', '\0'},                                      // a name cut short stays so
      {"Zn", 'N', 'N'},   {"  ", 'C', 'C'}, {"", 'O', 'O'},    // no symbol: column 14 decides
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("[") + c.symbol + "] " + c.column14);
    EXPECT_EQ(elementLetter(c.symbol, c.column14), c.expected);
  }
}

TEST(Element, AtomicNumberByTheSameRule) {
  struct Case {
    const char* symbol;
    char column14;
    int expected;
  };
  // D names hydrogen as the symbol " D" and gives 1, but alone in column 14 it gives 0. The
  // fallback is as strict about case as the symbol: 'C' gives 6 and 'c' gives 0.
  const Case
      cases[] =
          {
              {" C", 'A', 6}, {"ZN", 'N', 30},  {"FE", 'E', 26},
              {" D", 'D', 1}, {"OG", 'G', 118},  // the symbol decides
              {"", 'C', 6},   {"  ", 'N', 7},   {"Zn", 'N', 7},
              {"C ", 'O', 8},  // else a one-letter symbol in column 14
              {"", 'F', 9},   {"", 'K', 19},    {"", 'U', 92},
              {"", 'B', 5},   {"", 'A', 0},     {"", 'X', 0},
              {"", 'D', 0},   {"", 'E', 0},     {"", '1', 0},  // which names none
              {"", ' ', 0},   {"", '\0', 0},    {"", 'c', 0},
              {"", '\n', 0},
          };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("[") + c.symbol + "] " + c.column14);
    EXPECT_EQ(atomicNumber(c.symbol, c.column14), c.expected);
  }
}

// The table is gemmi's for symbols and radii.
TEST(Element, TableHasGemmisSymbolsAndRadii) {
  for (int number = 1; number <= kElementCount; ++number) {
    SCOPED_TRACE(number);
    gemmi::Element reference(number);
    const ElementData& row = elementData(number);
    EXPECT_EQ(row.symbol, reference.name());
    // The radii are compared exactly, so a rounded value in the table fails.
    EXPECT_EQ(row.covalentRadius, reference.covalent_r());
    EXPECT_EQ(row.vanDerWaalsRadius, reference.vdw_r());
    // Its symbol in columns 77-78 names it again.
    std::string upper = row.symbol.size() == 1 ? " " + std::string(row.symbol) : std::string(row.symbol);
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // The blank for column 14 names no element, so the number can come from the symbol alone.
    EXPECT_EQ(atomicNumber(upper, ' '), number);
  }
  // Numbers outside the table get an empty row, so the 0 that atomicNumber gives for an unknown
  // element can be looked up too.
  for (int none : {0, -1, 119, 255}) {
    EXPECT_EQ(elementData(none).symbol, "");
    EXPECT_EQ(elementData(none).covalentRadius, 0);
    EXPECT_FALSE(elementData(none).bondsByDistance);
  }
}

TEST(Element, JmolColours) {
  struct Case {
    int number;
    std::uint32_t color;
  };
  const Case cases[] = {{1, 0xFFFFFF},  {6, 0x909090},  {7, 0x3050F8},   {8, 0xFF0D0D},
                        {15, 0xFF8000}, {16, 0xFFFF30}, {26, 0xE06633},  {30, 0x7D80B0},
                        {34, 0xFFA100}, {48, 0xFFD98F}, {109, 0xEB0026}, {110, 0xFF1493}};
  for (const Case& c : cases) EXPECT_EQ(elementData(c.number).color, c.color) << c.number;
  // The second argument is a bit shift: 16 takes red, 0x30, out of 0x3050F8 and gives 48 / 255,
  // about 0.19; 0 takes blue, 0xF8.
  EXPECT_FLOAT_EQ(colorPart(0x3050F8, 16), 0x30 / 255.0f);
  EXPECT_FLOAT_EQ(colorPart(0x3050F8, 0), 0xF8 / 255.0f);
}

// Non-metals and metalloids bond by distance; metals, hydrogen and the noble
// gases do not.
TEST(Element, WhichElementsBondByDistance) {
  // One string of all bonding symbols shows a missing element as well as one too many.
  std::string bonding;
  for (int number = 1; number <= kElementCount; ++number)
    if (elementData(number).bondsByDistance) bonding += std::string(elementData(number).symbol) + ' ';
  EXPECT_EQ(bonding, "B C N O F Si P S Cl Ge As Se Br Sb Te I At ");
  for (int number = 1; number <= kElementCount; ++number) {
    gemmi::Element element(number);
    // Ge and Sb are in the list above, so they are exempt from the check that what gemmi calls a
    // metal does not bond by distance.
    bool metalloid = element.elem == gemmi::El::Ge || element.elem == gemmi::El::Sb;
    if (element.is_metal() && !metalloid) EXPECT_FALSE(elementData(number).bondsByDistance) << number;
  }
}

}  // namespace
}  // namespace molworld
