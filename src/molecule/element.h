#pragma once
// The element letter of an atom: the second character of its name (PDB
// column 14), unless the record names its element in columns 77-78.
#include <string_view>

namespace molworld {

// True when symbol is exactly an element symbol as PDB columns 77-78 write
// it: right-justified and in upper case (" C", "ZN"), one of the periodic
// table from H to OG, or " D" for deuterium.
bool isElementSymbol(std::string_view symbol);

// The element letter to store for an atom whose name holds column14 as its
// second character and whose record gives symbol (columns 77-78, as read).
// A symbol of C, N, O, H, P or S gives that letter, and D gives H. Any other
// element gives no letter that the writers draw: a column-14 C, N, O, H, P
// or S becomes its lower case, which they pass over, and any other character
// stays. Where symbol is no element symbol (blank, cut short, "C "
// left-justified, "Zn", "X") column 14 decides: column14 is returned.
char elementLetter(std::string_view symbol, char column14);

}  // namespace molworld
