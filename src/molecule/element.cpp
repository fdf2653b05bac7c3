/*
 * Answers what element an atom is and which properties that element has, from one constant table
 * with a row per atomic number. While compiling, the symbols of that table are turned round into a
 * second one, so that a two-column symbol leads to its number by a single indexed read. Letter,
 * number and validity questions all pass through that same look-up, and so agree on which texts
 * are symbols. Where the symbol is none, the letter and the number both fall back on the character
 * of column 14. Nothing here changes at run time, so calls may come in any order.
 */
#include "molecule/element.h"

#include <array>

#include "molecule/classic_elements.h"

namespace molworld {
namespace {

// Indexed by atomic number. Radii from gemmi's elem.hpp (0.5.7); colours
// Jmol's CPK table, which stops at meitnerium (109): the elements after it
// take Jmol's colour of an unknown element, as row 0 does.
constexpr std::array<ElementData, kElementCount + 1> kElements = {{
    {"", 0, 0, 0xFF1493, false},            // 0
    {"H", 0.31f, 1.2f, 0xFFFFFF, false},    // 1
    {"He", 0.28f, 1.4f, 0xD9FFFF, false},   // 2
    {"Li", 1.28f, 1.82f, 0xCC80FF, false},  // 3
    {"Be", 0.96f, 1.53f, 0xC2FF00, false},  // 4
    {"B", 0.84f, 1.92f, 0xFFB5B5, true},    // 5
    {"C", 0.73f, 1.7f, 0x909090, true},     // 6
    {"N", 0.71f, 1.55f, 0x3050F8, true},    // 7
    {"O", 0.66f, 1.52f, 0xFF0D0D, true},    // 8
    {"F", 0.57f, 1.47f, 0x90E050, true},    // 9
    {"Ne", 0.58f, 1.54f, 0xB3E3F5, false},  // 10
    {"Na", 1.66f, 2.27f, 0xAB5CF2, false},  // 11
    {"Mg", 1.41f, 1.73f, 0x8AFF00, false},  // 12
    {"Al", 1.21f, 1.84f, 0xBFA6A6, false},  // 13
    {"Si", 1.11f, 2.1f, 0xF0C8A0, true},    // 14
    {"P", 1.07f, 1.8f, 0xFF8000, true},     // 15
    {"S", 1.05f, 1.8f, 0xFFFF30, true},     // 16
    {"Cl", 1.02f, 1.75f, 0x1FF01F, true},   // 17
    {"Ar", 1.06f, 1.88f, 0x80D1E3, false},  // 18
    {"K", 2.03f, 2.75f, 0x8F40D4, false},   // 19
    {"Ca", 1.76f, 2.31f, 0x3DFF00, false},  // 20
    {"Sc", 1.7f, 2.11f, 0xE6E6E6, false},   // 21
    {"Ti", 1.6f, 1.95f, 0xBFC2C7, false},   // 22
    {"V", 1.53f, 1.06f, 0xA6A6AB, false},   // 23
    {"Cr", 1.39f, 1.13f, 0x8A99C7, false},  // 24
    {"Mn", 1.39f, 1.19f, 0x9C7AC7, false},  // 25
    {"Fe", 1.32f, 1.26f, 0xE06633, false},  // 26
    {"Co", 1.26f, 1.13f, 0xF090A0, false},  // 27
    {"Ni", 1.24f, 1.63f, 0x50D050, false},  // 28
    {"Cu", 1.32f, 1.4f, 0xC88033, false},   // 29
    {"Zn", 1.22f, 1.39f, 0x7D80B0, false},  // 30
    {"Ga", 1.22f, 1.87f, 0xC28F8F, false},  // 31
    {"Ge", 1.2f, 2.11f, 0x668F8F, true},    // 32
    {"As", 1.19f, 1.85f, 0xBD80E3, true},   // 33
    {"Se", 1.2f, 1.9f, 0xFFA100, true},     // 34
    {"Br", 1.2f, 1.85f, 0xA62929, true},    // 35
    {"Kr", 1.16f, 2.02f, 0x5CB8D1, false},  // 36
    {"Rb", 2.2f, 3.03f, 0x702EB0, false},   // 37
    {"Sr", 1.95f, 2.49f, 0x00FF00, false},  // 38
    {"Y", 1.9f, 1.61f, 0x94FFFF, false},    // 39
    {"Zr", 1.75f, 1.42f, 0x94E0E0, false},  // 40
    {"Nb", 1.64f, 1.33f, 0x73C2C9, false},  // 41
    {"Mo", 1.54f, 1.75f, 0x54B5B5, false},  // 42
    {"Tc", 1.47f, 2.0f, 0x3B9E9E, false},   // 43
    {"Ru", 1.46f, 1.2f, 0x248F8F, false},   // 44
    {"Rh", 1.42f, 1.22f, 0x0A7D8C, false},  // 45
    {"Pd", 1.39f, 1.63f, 0x006985, false},  // 46
    {"Ag", 1.45f, 1.72f, 0xC0C0C0, false},  // 47
    {"Cd", 1.44f, 1.58f, 0xFFD98F, false},  // 48
    {"In", 1.42f, 1.93f, 0xA67573, false},  // 49
    {"Sn", 1.39f, 2.17f, 0x668080, false},  // 50
    {"Sb", 1.39f, 2.06f, 0x9E63B5, true},   // 51
    {"Te", 1.38f, 2.06f, 0xD47A00, true},   // 52
    {"I", 1.39f, 1.98f, 0x940094, true},    // 53
    {"Xe", 1.4f, 2.16f, 0x429EB0, false},   // 54
    {"Cs", 2.44f, 3.43f, 0x57178F, false},  // 55
    {"Ba", 2.15f, 2.68f, 0x00C900, false},  // 56
    {"La", 2.07f, 1.83f, 0x70D4FF, false},  // 57
    {"Ce", 2.04f, 1.86f, 0xFFFFC7, false},  // 58
    {"Pr", 2.03f, 1.62f, 0xD9FFC7, false},  // 59
    {"Nd", 2.01f, 1.79f, 0xC7FFC7, false},  // 60
    {"Pm", 1.99f, 1.76f, 0xA3FFC7, false},  // 61
    {"Sm", 1.98f, 1.74f, 0x8FFFC7, false},  // 62
    {"Eu", 1.98f, 1.96f, 0x61FFC7, false},  // 63
    {"Gd", 1.96f, 1.69f, 0x45FFC7, false},  // 64
    {"Tb", 1.94f, 1.66f, 0x30FFC7, false},  // 65
    {"Dy", 1.92f, 1.63f, 0x1FFFC7, false},  // 66
    {"Ho", 1.92f, 1.61f, 0x00FF9C, false},  // 67
    {"Er", 1.89f, 1.59f, 0x00E675, false},  // 68
    {"Tm", 1.9f, 1.57f, 0x00D452, false},   // 69
    {"Yb", 1.87f, 1.54f, 0x00BF38, false},  // 70
    {"Lu", 1.75f, 1.53f, 0x00AB24, false},  // 71
    {"Hf", 1.87f, 1.4f, 0x4DC2FF, false},   // 72
    {"Ta", 1.7f, 1.22f, 0x4DA6FF, false},   // 73
    {"W", 1.62f, 1.26f, 0x2194D6, false},   // 74
    {"Re", 1.51f, 1.3f, 0x267DAB, false},   // 75
    {"Os", 1.44f, 1.58f, 0x266696, false},  // 76
    {"Ir", 1.41f, 1.22f, 0x175487, false},  // 77
    {"Pt", 1.36f, 1.75f, 0xD0D0E0, false},  // 78
    {"Au", 1.36f, 1.66f, 0xFFD123, false},  // 79
    {"Hg", 1.32f, 1.55f, 0xB8B8D0, false},  // 80
    {"Tl", 1.45f, 1.96f, 0xA6544D, false},  // 81
    {"Pb", 1.46f, 2.02f, 0x575961, false},  // 82
    {"Bi", 1.48f, 2.07f, 0x9E4FB5, false},  // 83
    {"Po", 1.4f, 1.97f, 0xAB5C00, false},   // 84
    {"At", 1.5f, 2.02f, 0x754F45, true},    // 85
    {"Rn", 1.5f, 2.2f, 0x428296, false},    // 86
    {"Fr", 2.6f, 3.48f, 0x420066, false},   // 87
    {"Ra", 2.21f, 2.83f, 0x007D00, false},  // 88
    {"Ac", 2.15f, 2.12f, 0x70ABFA, false},  // 89
    {"Th", 2.06f, 1.84f, 0x00BAFF, false},  // 90
    {"Pa", 2.0f, 1.6f, 0x00A1FF, false},    // 91
    {"U", 1.96f, 1.86f, 0x008FFF, false},   // 92
    {"Np", 1.9f, 1.71f, 0x0080FF, false},   // 93
    {"Pu", 1.87f, 1.67f, 0x006BFF, false},  // 94
    {"Am", 1.8f, 1.66f, 0x545CF2, false},   // 95
    {"Cm", 1.69f, 1.65f, 0x785CE3, false},  // 96
    {"Bk", 1.68f, 1.64f, 0x8A4FE3, false},  // 97
    {"Cf", 1.68f, 1.63f, 0xA136D4, false},  // 98
    {"Es", 1.65f, 1.62f, 0xB31FD4, false},  // 99
    {"Fm", 1.67f, 1.61f, 0xB31FBA, false},  // 100
    {"Md", 1.73f, 1.6f, 0xB30DA6, false},   // 101
    {"No", 1.76f, 1.59f, 0xBD0D87, false},  // 102
    {"Lr", 1.61f, 1.58f, 0xC70066, false},  // 103
    {"Rf", 1.57f, 1.0f, 0xCC0059, false},   // 104
    {"Db", 1.49f, 1.0f, 0xD1004F, false},   // 105
    {"Sg", 1.43f, 1.0f, 0xD90045, false},   // 106
    {"Bh", 1.41f, 1.0f, 0xE00038, false},   // 107
    {"Hs", 1.34f, 1.0f, 0xE6002E, false},   // 108
    {"Mt", 1.29f, 1.0f, 0xEB0026, false},   // 109
    {"Ds", 1.28f, 1.0f, 0xFF1493, false},   // 110
    {"Rg", 1.21f, 1.0f, 0xFF1493, false},   // 111
    {"Cn", 1.22f, 1.0f, 0xFF1493, false},   // 112
    {"Nh", 1.5f, 1.0f, 0xFF1493, false},    // 113
    {"Fl", 1.5f, 1.0f, 0xFF1493, false},    // 114
    {"Mc", 1.5f, 1.0f, 0xFF1493, false},    // 115
    {"Lv", 1.5f, 1.0f, 0xFF1493, false},    // 116
    {"Ts", 1.5f, 1.0f, 0xFF1493, false},    // 117
    {"Og", 1.5f, 1.0f, 0xFF1493, false},    // 118
}};

// A blank as 0 and the letters A-Z as 1-26; -1 for any other character.
constexpr int letterIndex(char c) { return c == ' ' ? 0 : c >= 'A' && c <= 'Z' ? c - 'A' + 1 : -1; }

// Works on ASCII letters alone and is constexpr, as std::toupper is not, because the table below
// is built while compiling. It is applied to the symbols of kElements only; a symbol passed in by
// a caller keeps its case, so "Zn" finds nothing where "ZN" gives 30.
constexpr char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// The atomic number of every pair of a blank or letter and a letter, as
// columns 77-78 write a symbol (right-justified, upper case), 0 for none;
// " D", deuterium, is hydrogen. One look-up per atom record, not a search.
constexpr auto kNumberOfSymbol = [] {
  // The braces set every entry to 0, so a pair that no element claims already reads as none. The
  // largest number, 118, fits in eight bits.
  std::array<std::uint8_t, 27 * 27> table{};
  // Starts at 1 because row 0 has an empty symbol, on which back() below would be undefined.
  for (int number = 1; number <= kElementCount; ++number) {
    std::string_view symbol = kElements[std::size_t(number)].symbol;
    // A one-letter symbol is right-justified by a blank in front: "C" goes to 0 * 27 + 3 = 3,
    // while "Zn" goes to 26 * 27 + 14 = 716.
    char first = symbol.size() == 1 ? ' ' : upper(symbol[0]);
    char second = upper(symbol.back());
    table[std::size_t(letterIndex(first) * 27 + letterIndex(second))] = std::uint8_t(number);
  }
  // The slot of " D" is 0 * 27 + 4 = 4. No row of kElements has the symbol D, so this overwrites
  // no element.
  table[std::size_t(letterIndex('D'))] = 1;
  return table;
}();

// The atomic number of a two-column symbol; 0 where it is none.
std::uint8_t numberOfSymbol(std::string_view symbol) {
  // Must come before the two characters are read: an empty or one-character view has no symbol[1].
  if (symbol.size() != 2) return 0;
  int first = letterIndex(symbol[0]), second = letterIndex(symbol[1]);
  // An index of -1 has to be stopped here: "1C" would give -27 + 3 = -24, which as a std::size_t
  // lies far outside the table. A blank second character (index 0) is refused too, so "C " names
  // no element.
  return first >= 0 && second > 0 ? kNumberOfSymbol[std::size_t(first * 27 + second)] : 0;
}

}  // namespace

const ElementData& elementData(int atomicNumber) {
  // The range is tested while the number is still signed, so -1 and 119 both give row 0. That row
  // has bondsByDistance false, which is how bondRadius gets 0 for an atom of no element without a
  // test of its own. The reference points into a constant of static storage and stays valid
  // throughout the run.
  return kElements[atomicNumber >= 1 && atomicNumber <= kElementCount ? std::size_t(atomicNumber) : 0];
}

bool isElementSymbol(std::string_view symbol) { return numberOfSymbol(symbol) != 0; }

char elementLetter(std::string_view symbol, char column14) {
  // Past this line the symbol is known to have two characters, so the indexing below stays in
  // range.
  if (!isElementSymbol(symbol)) return column14;
  // D is no classic letter, so without this line deuterium would go on to the column 14 rules and
  // not come out as H.
  if (symbol == " D") return 'H';
  // The blank in front is essential: "ZN" and "SC" also end in a classic letter, and would
  // otherwise be taken for nitrogen and carbon.
  if (symbol[0] == ' ' && classicElementOf(symbol[1]) != kNoClassicElement) return symbol[1];
  // Zinc whose column 14 holds N becomes 'n'. classicElementOf compares exactly and finds no
  // classic element for 'n', so the atom does not pass for nitrogen.
  if (classicElementOf(column14) != kNoClassicElement)
    return static_cast<char>(column14 - 'A' + 'a');
  return column14;
}

// Column 14 alone is read as a one-letter symbol; D there is no element, as
// it is no letter that the writers draw.
std::uint8_t atomicNumber(std::string_view symbol, char column14) {
  // 0 means no symbol, so any other number ends the search here, and a valid symbol outweighs
  // column 14. Deuterium given as " D" leaves by this line with 1.
  if (std::uint8_t number = numberOfSymbol(symbol)) return number;
  // Needed because the look-up below would find the " D" entry and answer 1, hydrogen, while
  // elementLetter returns the D unchanged for the same input.
  if (column14 == 'D') return 0;
  // The blank makes the pair look like a right-justified symbol. The array has no closing NUL,
  // hence the explicit length of 2 below. A digit, a lower-case letter or a blank in column 14 is
  // turned down by numberOfSymbol and gives 0.
  const char oneLetter[2] = {' ', column14};
  return numberOfSymbol(std::string_view(oneLetter, 2));
}

}  // namespace molworld
