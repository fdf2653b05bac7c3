#include "molecule/element.h"

#include <algorithm>
#include <array>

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

constexpr std::string_view kDrawnLetters = "CNOHPS";

}  // namespace

bool isElementSymbol(std::string_view symbol) {
  return std::find(kSymbols.begin(), kSymbols.end(), symbol) != kSymbols.end();
}

char elementLetter(std::string_view symbol, char column14) {
  if (!isElementSymbol(symbol)) return column14;
  if (symbol == " D") return 'H';
  if (symbol[0] == ' ' && kDrawnLetters.find(symbol[1]) != std::string_view::npos) return symbol[1];
  if (column14 != '\0' && kDrawnLetters.find(column14) != std::string_view::npos)
    return static_cast<char>(column14 - 'A' + 'a');
  return column14;
}

}  // namespace molworld
