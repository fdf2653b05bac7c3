/*
 * Runs two functions over tables of short texts, each text being the two element columns as a
 * record holds them. One tells whether the text is an element symbol, the other chooses the letter
 * to store from that text and column 14.
 */
#include "molecule/element.h"

#include <gtest/gtest.h>

namespace molworld {
namespace {

TEST(Element, SymbolsAsColumns77To78WriteThem) {
  struct Case {
    const char* symbol;
    bool isSymbol;
  };
  // A one-letter symbol counts only with its blank in front, and nothing may follow the two
  // characters, so "C " and " C\n" both fail.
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

}  // namespace
}  // namespace molworld
