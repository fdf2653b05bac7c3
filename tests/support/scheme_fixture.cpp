/*
 * Assembles the fixture molecule from chained PdbFixture calls. The enum in the header numbers
 * atoms by position, so adding, dropping or reordering one here shifts the constants after it:
 * three residues of four atoms put the zinc at 12.
 */
#include "support/scheme_fixture.h"

#include "support/residue_fixtures.h"

namespace molworld::testing {

std::string schemeFixturePdb() {
  PdbFixture f;
  f.record(helixRecord('A', 1, ' ', 2, ' ')).record(strandRecord('B', 11, 12));
  f.residue("ALA", 'A', 1).mainChain(0, 10).residue("ALA", 'A', 2).mainChain(1, 20);
  f.residue("ALA", 'A', 3).mainChain(2, 40);
  f.residue("ZN", 'A', 101, ' ', true).atom("ZN  ", 0, 10, 0, "ZN");
  f.residue("HOH", 'A', 201, ' ', true).atom(" O  ", 5, -6, 0, " O");
  // Steps 10 to 12 start chain B at x = 38, well clear of chain A, which ends at 10.1.
  for (int k = 0; k < 3; ++k) f.residue("ALA", 'B', 11 + k).mainChain(10 + k);
  f.residue("ACT", 'B', 301, ' ', true).atom(" C1 ", 40, 8, 0, " C").atom(" C2 ", 41.5, 8, 0, " C");
  f.atom(" O1 ", 42.2, 9.1, 0, " O");
  f.residue("HOH", 'B', 401, ' ', true).atom(" O  ", 45, -6, 0, " O");
  return f.record("END").text();
}

}  // namespace molworld::testing
