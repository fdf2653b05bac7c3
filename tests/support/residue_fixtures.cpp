/*
 * Builds PDB text line by line for made-up residues. residue sets the fields that the following
 * atom calls repeat, and the backbone helpers place a whole residue through atom at a position
 * derived from its step number. Each call appends to the same text and returns the fixture, so
 * calls chain and their order is the order of the records.
 */
#include "support/residue_fixtures.h"

#include <cstdio>

namespace molworld::testing {

PdbFixture& PdbFixture::residue(const std::string& name, char chain, int number, char insertion,
                                bool hetatm) {
  // These stay in force until the next call, and nothing is written until an atom is added.
  residueName_ = name;
  chain_ = chain;
  number_ = number;
  insertion_ = insertion;
  hetatm_ = hetatm;
  return *this;
}

PdbFixture& PdbFixture::atom(const std::string& name, double x, double y, double z,
                             const std::string& element, char altLoc, double bFactor) {
  char line[96];
  // Widths follow the fixed PDB columns: name in 13-16, residue name from 18, chain in 22,
  // coordinates from 31, element in 77-78. The widths are minimums, so a longer field would push
  // the later ones out of place. Serials start at 1 and run on across residues.
  std::snprintf(line, sizeof line, "%-6s%5d %-4s%c%-4s%c%4d%c   %8.3f%8.3f%8.3f%6.2f%6.2f          %2s  \n",
                hetatm_ ? "HETATM" : "ATOM", ++serial_, name.c_str(), altLoc, residueName_.c_str(), chain_,
                number_, insertion_, x, y, z, 1.0, bFactor, element.c_str());
  text_ += line;
  return *this;
}

PdbFixture& PdbFixture::mainChain(double at, double caBFactor) {
  // C lies at x + 2.5 and the next step's N at x + 3.8, which leaves the 1.3 A of a peptide bond.
  // The CAs of neighbouring steps are 3.8 A apart.
  double x = 3.8 * at;
  atom(" N  ", x, 0, 0, " N");
  atom(" CA ", x + 1.2, 0.8, 0, " C", ' ', caBFactor);
  atom(" C  ", x + 2.5, 0, 0, " C");
  return atom(" O  ", x + 2.5, -1.2, 0, " O");
}

PdbFixture& PdbFixture::nucleotideBackbone(double at, bool withPhosphate, bool purine, double pBFactor) {
  double x = 6.0 * at;
  if (withPhosphate) atom(" P  ", x, 0, 0, " P", ' ', pBFactor);
  atom(" O5'", x + 1.0, 1.0, 0, " O");
  atom(" C5'", x + 2.0, 1.5, 0, " C");
  atom(" C4'", x + 3.0, 1.0, 0, " C");
  atom(" C3'", x + 4.0, 0.5, 0, " C");
  atom(" O3'", x + 4.6, 0, 0, " O");
  atom(" C1'", x + 3.0, 2.5, 0, " C");
  // A hexagon of 1.4 A sides in the plane z = 0, beyond C1' in y.
  const double ring[6][2] = {{0, 4}, {1.2, 4.7}, {1.2, 6.1}, {0, 6.8}, {-1.2, 6.1}, {-1.2, 4.7}};
  const char* names[6] = {" N1 ", " C2 ", " N3 ", " C4 ", " C5 ", " C6 "};
  for (int k = 0; k < 6; ++k) atom(names[k], x + 3.0 + ring[k][0], ring[k][1], 0, k % 2 ? " C" : " N");
  // The three extra atoms lie on the hexagon's side towards smaller x and give a purine its second
  // ring.
  if (purine) {
    atom(" N7 ", x + 3.0 - 2.5, 7.2, 0, " N");
    atom(" C8 ", x + 3.0 - 3.2, 6.0, 0, " C");
    atom(" N9 ", x + 3.0 - 2.5, 4.9, 0, " N");
  }
  return *this;
}

PdbFixture& PdbFixture::record(const std::string& line) {
  // The newline is added here, so callers pass the bare line.
  text_ += line + "\n";
  return *this;
}

std::string helixRecord(char chain, int first, char firstInsertion, int last, char lastInsertion,
                        char lastChain) {
  char line[96];
  // A lastChain of '\0' stands for the first chain; another value makes a helix that ends in a
  // different chain.
  std::snprintf(line, sizeof line, "HELIX    1  H1 ALA %c %4d%c ALA %c %4d%c 1", chain, first, firstInsertion,
                lastChain ? lastChain : chain, last, lastInsertion);
  return line;
}

std::string strandRecord(char chain, int first, int last) {
  char line[96];
  // Unlike in HELIX, the residue number follows the chain letter directly, as the SHEET columns
  // require.
  std::snprintf(line, sizeof line, "SHEET    1  S1 2 ALA %c%4d  ALA %c%4d  0", chain, first, chain, last);
  return line;
}

}  // namespace molworld::testing
