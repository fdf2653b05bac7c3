/*
 * Checks residueTable, which makes one row per residue with its atoms, chain, kind, B-factor and
 * place along the chain, and residueOfAtom, which finds the row of an atom. One molecule with
 * amino acids, nucleotides, a ligand and a water serves both.
 */
#include "secondary/residue_table.h"

#include <gtest/gtest.h>

#include "support/load_text.h"
#include "support/residue_fixtures.h"

namespace molworld {
namespace {

// B-factors of CA and P alone: the mean of a residue's atoms would be a
// quarter of them or less.
TEST(ResidueTable, RowsOfEveryResidue) {
  testing::PdbFixture f;
  for (int i = 0; i < 3; ++i) f.residue("ALA", 'B', i + 1).mainChain(i, 10.0 * (i + 1));
  f.residue("DA", 'A', 1).nucleotideBackbone(5, true, true, 40).residue("DA", 'A', 2).nucleotideBackbone(6);
  // A ligand of chain B: the mean B-factor of its conformer A, 2.
  f.residue("SO4", 'B', 101).atom(" S  ", 0, 9, 0, " S", ' ', 1).atom(" O1 ", 1, 9, 0, " O", 'A', 3);
  f.atom(" O1 ", 1, 9, 1, " O", 'B', 50);
  f.residue("HOH", 'W', 201).atom(" O  ", 0, 20, 0, " O", ' ', 7);
  testing::Loaded loaded = testing::load(f.text());
  const Molecule& m = loaded.molecule();
  ModelResidues model = modelResidues(m);
  std::vector<ResidueRow> table = residueTable(m, model, residueStructure(m, model));

  struct Expected {
    std::int32_t firstAtom, chain;
    ResidueKind kind;
    float bFactor, place;
  };
  // Four atoms an amino acid and sixteen a nucleotide give the first atoms 0, 4, 8, 12, 28 and 44.
  // Place runs from 0 to 1 over a chain's polymer, so three residues get 0, 0.5 and 1; the ligand
  // and the water get 0.
  std::vector<Expected> expected = {
      {0, 0, ResidueKind::AminoAcid, 10, 0},  {4, 0, ResidueKind::AminoAcid, 20, 0.5f},
      {8, 0, ResidueKind::AminoAcid, 30, 1},  {12, 1, ResidueKind::Nucleotide, 40, 0},
      {28, 1, ResidueKind::Nucleotide, 0, 1}, {44, 0, ResidueKind::Ligand, 2, 0},
      {47, 2, ResidueKind::Water, 7, 0},
  };
  ASSERT_EQ(table.size(), expected.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    EXPECT_EQ(table[i].firstAtom, expected[i].firstAtom);
    EXPECT_EQ(table[i].chain, expected[i].chain);
    EXPECT_EQ(table[i].kind, expected[i].kind);
    EXPECT_FLOAT_EQ(table[i].bFactor, expected[i].bFactor);
    EXPECT_FLOAT_EQ(table[i].place, expected[i].place);
    EXPECT_EQ(table[i].secondary, SecondaryClass::Other);
  }
  EXPECT_EQ(table.back().endAtom, m.atomCount);

  // Atom 46 is the ligand's O1 of conformer B, left out of the mean but still in row 5. Atom 48 is
  // one past the end and has no row.
  for (auto [atom, row] : {std::pair{0, 0}, {3, 0}, {4, 1}, {45, 5}, {46, 5}, {47, 6}, {48, -1}, {-1, -1}})
    EXPECT_EQ(residueOfAtom(table, atom), row) << "atom " << atom;
  EXPECT_EQ(residueOfAtom({}, 0), -1);
}

}  // namespace
}  // namespace molworld
