/*
 * Checks modelResidues, which sorts the atoms of a loaded molecule into residues, gives each a
 * kind and gathers them into chains. Most cases write a small PDB text with PdbFixture, load it
 * and compare the kinds as a string of letters, so one string shows both the number of residues
 * and their order. Real files are compared by their counts per kind instead.
 */
#include "secondary/model_residues.h"

#include <gtest/gtest.h>

#include "support/load_text.h"
#include "support/residue_fixtures.h"
#include "support/real_files.h"
#include "support/test_support.h"

namespace molworld {
namespace {

using testing::PdbFixture;

// One letter a residue: A amino acid, N nucleotide, F fragment, L ligand, W water.
std::string kinds(const ModelResidues& model) {
  std::string letters;
  // The kind's enum value indexes the string, so the letters must stand in the order of
  // ResidueKind.
  for (const Residue& r : model.residues) letters += "ANFLW"[static_cast<int>(r.kind)];
  return letters;
}

// Residues are numbered from 1 but backbone steps from 0, so a residue added with
// mainChain(residues) carries the chain on, and one at a much higher step stands apart.
PdbFixture peptide(int residues, char chain = 'A') {
  PdbFixture f;
  for (int i = 0; i < residues; ++i) f.residue("ALA", chain, i + 1).mainChain(i);
  return f;
}

TEST(ModelResidues, ResiduesAreToldByTheirAtomsAndNames) {
  struct Case {
    const char* name;
    PdbFixture fixture;
    std::string expected;
  };
  // The backbone step decides two of these cases: MSE at step 1 follows on from step 0 and is an
  // amino acid although it is a HETATM, while GLU at step 10 is far from the chain's end at step 1
  // and is a ligand. The calcium case turns on the name's columns, "CA  " against " CA " of an
  // alpha carbon.
  std::vector<Case> cases = {
      {"a modified residue bonded inside its chain",
       peptide(1)
           .residue("MSE", 'A', 2, ' ', true)
           .mainChain(1)
           .atom("SE  ", 5, 3, 0, "SE")
           .residue("ALA", 'A', 3)
           .mainChain(2),
       "AAA"},
      {"an amino acid HETATM bonded to nothing", peptide(2).residue("GLU", 'A', 301, ' ', true).mainChain(10),
       "AAL"},
      {"calcium, named CA", peptide(1).residue("CA", 'A', 401, ' ', true).atom("CA  ", 3, 3, 3, "CA"), "AL"},
      {"waters",
       PdbFixture()
           .residue("HOH", 'A', 1)
           .atom(" O  ", 0, 0, 0, " O")
           .residue("TIP3", 'W', 2)
           .atom(" OH2", 3, 0, 0, " O")
           .residue("DOD", 'A', 3)
           .atom(" O  ", 6, 0, 0, " O"),
       "WWW"},
      {"a trace of CA alone",
       PdbFixture()
           .residue("GLY", 'A', 1)
           .atom(" CA ", 0, 0, 0, " C")
           .residue("LYS", 'A', 2)
           .atom(" CA ", 3.8, 0, 0, " C"),
       "AA"},
      {"a last residue of N alone", peptide(2).residue("ALA", 'A', 3).atom(" N  ", 7.6, 0, 0, " N"), "AAF"},
      {"nucleotides, the first without P",
       PdbFixture()
           .residue("DC", 'A', 1)
           .nucleotideBackbone(0, false, false)
           .residue("DG", 'A', 2)
           .nucleotideBackbone(1),
       "NN"},
      {"a nucleotide ligand bonded to nothing",
       PdbFixture()
           .residue("DA", 'B', 1)
           .nucleotideBackbone(0)
           .residue("ATP", 'B', 501, ' ', true)
           .nucleotideBackbone(8),
       "NL"},
      {"a modified nucleotide bonded to the strand",
       PdbFixture()
           .residue("A", 'B', 1)
           .nucleotideBackbone(0)
           .residue("A23", 'B', 2, ' ', true)
           .nucleotideBackbone(1),
       "NN"},
      {"a lipid in ATOM records",
       PdbFixture()
           .residue("DMPC", 'M', 1)
           .atom(" N  ", 0, 0, 0, " N")
           .atom(" C1 ", 1.5, 0, 0, " C")
           .atom(" P  ", 3, 0, 0, " P"),
       "L"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::Loaded loaded = testing::load(c.fixture.text());
    ASSERT_EQ(loaded.status, 0);
    EXPECT_EQ(kinds(modelResidues(loaded.molecule())), c.expected);
  }
}

// Files that name the primes of sugar atoms '*' name the same atoms.
TEST(ModelResidues, OldSugarNamesAreTheSame) {
  std::string primed = PdbFixture()
                           .residue("DA", 'A', 1)
                           .nucleotideBackbone(0)
                           .residue("DA", 'A', 2)
                           .nucleotideBackbone(1)
                           .text();
  std::string starred = primed;
  // One character replaces another, so the fixed columns of the PDB lines stay in place.
  for (char& c : starred) c = c == '\'' ? '*' : c;
  testing::Loaded a = testing::load(primed), b = testing::load(starred);
  ModelResidues ma = modelResidues(a.molecule()), mb = modelResidues(b.molecule());
  EXPECT_EQ(kinds(mb), "NN");
  // The main atoms can be compared across the two molecules because both texts list the same atoms
  // in the same order.
  for (std::size_t i = 0; i < ma.residues.size(); ++i) EXPECT_EQ(mb.residues[i].main, ma.residues[i].main);
  // A strand is joined from O3' to P, and O3' is one of the renamed atoms, so the link must be
  // found under the starred name too.
  EXPECT_TRUE(linked(b.molecule(), mb.residues[0], mb.residues[1]));
}

TEST(ModelResidues, ConformersRunsAndChains) {
  // One model holds all the cases, and the indices expected below follow the order of writing:
  // atoms 0 to 4 are residue 1, 5 to 12 residue 2, 13 and 14 the ligands and 15 the water.
  PdbFixture f;
  // Conformer B comes first: its atoms are kept, A's passed over.
  f.residue("SER", 'B', 1).atom(" N  ", 0, 0, 0, " N").atom(" CA ", 1.2, 0.8, 0, " C", 'B');
  f.atom(" CA ", 9, 9, 9, " C", 'A').atom(" C  ", 2.5, 0, 0, " C", 'B').atom(" O  ", 2.5, -1.2, 0, " O");
  // A residue modelled as SER in conformer A and THR in B is one.
  f.residue("SER", 'B', 2);
  // Conformer A is written whole under SER, as atoms 5 to 8, then B under THR with the same chain
  // and number, as atoms 9 to 12.
  for (char conformer : {'A', 'B'}) {
    if (conformer == 'B') f.residue("THR", 'B', 2);
    f.atom(" N  ", 3.8, 0, 0, " N", conformer).atom(" CA ", 5, 0.8, 0, " C", conformer);
    f.atom(" C  ", 6.3, 0, 0, " C", conformer).atom(" O  ", 6.3, -1.2, 0, " O", conformer);
  }
  // Two ligands numbered alike are two; chain A comes after B.
  f.residue("SO4", 'A', 0).atom(" S  ", 20, 0, 0, " S").residue("GOL", 'A', 0).atom(" C1 ", 25, 0, 0, " C");
  f.residue("HOH", 'B', 100).atom(" O  ", 30, 0, 0, " O");
  testing::Loaded loaded = testing::load(f.text());
  ModelResidues model = modelResidues(loaded.molecule());
  EXPECT_EQ(kinds(model), "AALLW");
  const Residue& first = model.residues[0];
  EXPECT_EQ(first.conformer, 'B');
  // Atom 2 is the CA of conformer A, so CA is 1 and the next main atom, C, is 3.
  EXPECT_EQ(first.atom(MainAtom::CA), 1);
  EXPECT_EQ(first.atom(MainAtom::C), 3);
  const Residue& second = model.residues[1];
  EXPECT_EQ(second.firstAtom, 5);
  // The end is one past the last atom: eight atoms from 5 give 13, so both conformers lie in the
  // range although only A's atoms are the main ones.
  EXPECT_EQ(second.endAtom, 13);
  EXPECT_EQ(second.conformer, 'A');
  EXPECT_EQ(second.atom(MainAtom::CA), 6);
  ASSERT_EQ(model.chains.size(), 2u);
  EXPECT_EQ(model.chains[0].id.view(), "B");
  // The polymer list holds indices into model.residues, not residue numbers.
  EXPECT_EQ(model.chains[0].polymer, (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(model.chains[1].id.view(), "A");
  EXPECT_TRUE(model.chains[1].polymer.empty());
  // The water is written after chain A's ligands but bears the id B, so it belongs to chain 0 and
  // opens no third chain.
  EXPECT_EQ(model.residues[4].chain, 0);
}

// Residues of each kind, and the chains with polymer residues.
std::string census(const ModelResidues& model) {
  int count[5] = {};
  for (const Residue& r : model.residues) ++count[static_cast<int>(r.kind)];
  int chains = 0;
  // A chain of ligands or water alone adds 0, so this can be less than the number of chains in the
  // model.
  for (const ResidueChain& c : model.chains) chains += !c.polymer.empty();
  std::string text;
  for (int k = 0; k < 5; ++k) text += std::string(1, "ANFLW"[k]) + std::to_string(count[k]) + " ";
  return text + "chains " + std::to_string(chains);
}

// Real files, each showing one case: MSE inside the chain (1A8O), hemes and
// phosphates beside four chains (4hhb), DNA whose strands start without P
// (1bna), a modified nucleotide at the end of its strand (4p5j), a GTP
// analogue beside RNA and protein (4UPY), last residues of N alone (1gzm).
TEST(ModelResidues, RealFiles) {
  struct Case {
    const char* file;
    std::string expected;
  };
  // In 4hhb two chains of 141 and two of 146 amino acids make 574, and four hemes and two
  // phosphates make the 6 ligands.
  std::vector<Case> cases = {
      {"1A8O.pdb.gz", "A70 N0 F0 L0 W88 chains 1"}, {"4hhb.pdb", "A574 N0 F0 L6 W221 chains 4"},
      {"1bna.pdb", "A0 N24 F0 L0 W80 chains 2"},    {"4p5j.pdb", "A0 N84 F0 L15 W126 chains 1"},
      {"4UPY.pdb", "A611 N337 F0 L2 W0 chains 3"},  {"1gzm.pdb", "A656 N0 F2 L39 W40 chains 2"},
  };
  for (const Case& c : cases) {
    std::string path = testing::realPdbFileOrNote(c.file);
    // An empty path means the file is not there; the case is passed over, and the others still
    // run.
    if (path.empty()) continue;
    SCOPED_TRACE(c.file);
    testing::Loaded loaded = testing::loadFile(path);
    EXPECT_EQ(census(modelResidues(loaded.molecule())), c.expected);
  }
}

}  // namespace
}  // namespace molworld
