#pragma once
// The chemical elements, and the element of an atom: its atomic number and
// the element letter that the writers draw by (the second character of its
// name, PDB column 14, unless the record names its element in columns 77-78).
#include <cstdint>
#include <string_view>

namespace molworld {

// 1 hydrogen ... 118 oganesson; 0 stands for no element.
constexpr int kElementCount = 118;

struct ElementData {
  std::string_view symbol;  // in its usual case: "Zn"; empty for no element
  // Cordero et al., "Covalent radii revisited", Dalton Trans. 2008, 2832, as
  // gemmi's elem.hpp gives them (in Angstrom).
  float covalentRadius;
  // Bondi (1964) and Mantina et al. (2009), completed from cctbx, as gemmi's
  // elem.hpp gives them (in Angstrom).
  float vanDerWaalsRadius;
  // Jmol's CPK colour, 0xRRGGBB.
  std::uint32_t color;
  // Non-metals and metalloids other than hydrogen and the noble gases: they
  // form covalent bonds found by distance. Metals never do: their links are
  // those the file lists.
  bool bondsByDistance;
};

// The row of an atomic number; the empty row of no element (symbol "",
// radii 0) for 0 and for any number outside 1-118. Never fails.
const ElementData& elementData(int atomicNumber);

// The red, green or blue part of a colour as a fraction of 1.
constexpr float colorPart(std::uint32_t color, int shift) { return float((color >> shift) & 0xff) / 255.0f; }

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

// The atomic number by the same rule: that of symbol where it is an element
// symbol (D gives 1), else that of column14 where that letter is by itself
// an element symbol (H, B, C, N, O, F, P, S, K, V, Y, I, W, U), else 0: "A",
// "X", a digit or a blank names no element. Never fails.
std::uint8_t atomicNumber(std::string_view symbol, char column14);

}  // namespace molworld
