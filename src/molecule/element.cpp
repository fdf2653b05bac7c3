#include "molecule/element.h"

#include <array>

#include "molecule/classic_elements.h"

namespace molworld {
namespace {

// Every symbol from hydrogen to oganesson, as columns 77-78 write them,
// and deuterium.
constexpr std::array<std::string_view, 119> kSymbols = {
    " H", "HE", "LI", "BE", " B", " C", " N", " O", " F", "NE", "NA", "MG", "AL", "SI", " P", " S", "CL",
    "AR", " K", "CA", "SC", "TI", " V", "CR", "MN", "FE", "CO", "NI", "CU", "ZN", "GA", "GE", "AS", "SE",
    "BR", "KR", "RB", "SR", " Y", "ZR", "NB", "MO", "TC", "RU", "RH", "PD", "AG", "CD", "IN", "SN", "SB",
    "TE", " I", "XE", "CS", "BA", "LA", "CE", "PR", "ND", "PM", "SM", "EU", "GD", "TB", "DY", "HO", "ER",
    "TM", "YB", "LU", "HF", "TA", " W", "RE", "OS", "IR", "PT", "AU", "HG", "TL", "PB", "BI", "PO", "AT",
    "RN", "FR", "RA", "AC", "TH", "PA", " U", "NP", "PU", "AM", "CM", "BK", "CF", "ES", "FM", "MD", "NO",
    "LR", "RF", "DB", "SG", "BH", "HS", "MT", "DS", "RG", "CN", "NH", "FL", "MC", "LV", "TS", "OG", " D"};

// A blank as 0 and the letters A-Z as 1-26; -1 for any other character.
constexpr int letterIndex(char c) { return c == ' ' ? 0 : c >= 'A' && c <= 'Z' ? c - 'A' + 1 : -1; }

// Every pair of a blank or letter and a letter: whether it is a symbol. One
// look-up per atom record instead of a search.
constexpr auto kIsSymbol = [] {
  std::array<bool, 27 * 27> table{};
  for (std::string_view symbol : kSymbols) table[letterIndex(symbol[0]) * 27 + letterIndex(symbol[1])] = true;
  return table;
}();

}  // namespace

bool isElementSymbol(std::string_view symbol) {
  if (symbol.size() != 2) return false;
  int first = letterIndex(symbol[0]), second = letterIndex(symbol[1]);
  return first >= 0 && second > 0 && kIsSymbol[first * 27 + second];
}

char elementLetter(std::string_view symbol, char column14) {
  if (!isElementSymbol(symbol)) return column14;
  if (symbol == " D") return 'H';
  if (symbol[0] == ' ' && classicElementOf(symbol[1]) != kNoClassicElement) return symbol[1];
  if (classicElementOf(column14) != kNoClassicElement)
    return static_cast<char>(column14 - 'A' + 'a');
  return column14;
}

}  // namespace molworld
