/*
 * Checks how a molecule read from PDB text becomes the chains a cartoon is drawn from, and which
 * atoms are left to be shown beside it. Fixtures write small structures as text, which is loaded
 * and passed to traceMolecule. The tests then look at chain breaks, at guide, orienting and base
 * atoms, and at the beside atoms; residue keys tie these back to rows of trace.residues. The last
 * test checks counts on real structures, passing over files that are not at hand.
 */
#include "cartoon/molecule_trace.h"

#include <gtest/gtest.h>

#include <set>

#include "support/load_text.h"
#include "support/residue_fixtures.h"
#include "support/real_files.h"
#include "support/test_support.h"

namespace molworld::cartoon {
namespace {

using testing::PdbFixture;

// The loaded molecule is gone once this returns, so callers may read only what the trace itself
// holds, as breaks() does.
MoleculeTrace traceOf(const std::string& text) {
  testing::Loaded loaded = testing::load(text);
  EXPECT_EQ(loaded.status, 0);
  return traceMolecule(loaded.molecule());
}

// Per chain, one letter a residue: | where it breaks the trace, else -.
std::string breaks(const MoleculeTrace& trace) {
  std::string text;
  for (const CartoonChain& chain : trace.chains) {
    if (!text.empty()) text += ' ';
    for (const CartoonResidue& r : chain.residues) text += r.breakBefore ? '|' : '-';
  }
  return text;
}

TEST(MoleculeTrace, BreaksWhereTheChainIsNotBonded) {
  auto peptide = [](std::vector<double> steps, std::vector<int> numbers = {}) {
    PdbFixture f;
    // Steps are places along the chain, separate from the residue numbers, which run 1, 2, 3
    // unless given. So {0, 1, 3} leaves one place empty while the numbers stay consecutive, and
    // the break must come from the positions.
    for (std::size_t i = 0; i < steps.size(); ++i)
      f.residue("ALA", 'A', numbers.empty() ? int(i) + 1 : numbers[i]).mainChain(steps[i]);
    return f;
  };
  PdbFixture caOnly;
  // int(x) gives the numbers 0, 3, 7 and 15. They jump at every residue, yet a break is due only
  // before the last, where the CA atoms lie 15.2 - 7.6 = 7.6 A apart.
  for (double x : {0.0, 3.8, 7.6, 15.2}) caOnly.residue("GLY", 'A', int(x)).atom(" CA ", x, 0, 0, " C");
  PdbFixture mixed = peptide({0});
  mixed.residue("DA", 'A', 2).nucleotideBackbone(1);
  struct Case {
    const char* name;
    PdbFixture fixture;
    std::string expected;
  };
  std::vector<Case> cases = {
      {"bonded", peptide({0, 1, 2}), "---"},
      {"a residue missing", peptide({0, 1, 3}), "--|"},
      {"bonded where the numbers jump", peptide({0, 1, 2}, {207, 208, 1001}), "---"},
      {"a trace of CA alone, 3.8 A apart but for the last", caOnly, "---|"},
      {"nucleotides from one without P, then a gap",
       PdbFixture()
           .residue("DC", 'B', 1)
           .nucleotideBackbone(0, false)
           .residue("DG", 'B', 2)
           .nucleotideBackbone(1)
           .residue("DG", 'B', 4)
           .nucleotideBackbone(3),
       "--|"},
      {"a nucleotide without P inside a strand",
       PdbFixture()
           .residue("A", 'B', 1)
           .nucleotideBackbone(0)
           .residue("A", 'B', 2)
           .nucleotideBackbone(1, false)
           .residue("A", 'B', 3)
           .nucleotideBackbone(2),
       "---"},
      {"protein then nucleic acid in one chain", mixed, "-|"},
      {"two chains", peptide({0, 1}).residue("ALA", 'B', 3).mainChain(2).residue("ALA", 'B', 4).mainChain(3),
       "-- --"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(breaks(traceOf(c.fixture.text())), c.expected);
  }
}

TEST(MoleculeTrace, GuidesOrientationAndBases) {
  PdbFixture f;
  f.residue("ALA", 'A', 1).mainChain(0);
  f.residue("DC", 'B', 1).nucleotideBackbone(0, false, false).residue("DG", 'B', 2).nucleotideBackbone(1);
  testing::Loaded loaded = testing::load(f.text());
  const Molecule& m = loaded.molecule();
  MoleculeTrace trace = traceMolecule(m);
  // Atoms are looked up by their index in the molecule: 0 to 3 are the alanine, 4 to 15 the DC,
  // and 16 onward the DG. Changing what the fixture writes shifts the numbers used below.
  auto at = [&](std::int32_t atom) { return Vec3{m.atoms[atom].x, m.atoms[atom].y, m.atoms[atom].z}; };
  auto same = [](Vec3 a, Vec3 b) { return length(a - b) < 1e-6; };
  ASSERT_EQ(trace.chains.size(), 2u);
  const CartoonResidue& amino = trace.chains[0].residues[0];
  EXPECT_TRUE(same(amino.guide, at(1)));                    // CA
  EXPECT_TRUE(amino.orient && same(*amino.orient, at(3)));  // O
  EXPECT_FALSE(amino.nucleic);
  // The pyrimidine without P: guide O5' (its first atom), stick to N3, no five-ring.
  const CartoonResidue& pyrimidine = trace.chains[1].residues[0];
  EXPECT_TRUE(pyrimidine.nucleic);
  EXPECT_TRUE(same(pyrimidine.guide, at(4)));
  EXPECT_TRUE(pyrimidine.orient && same(*pyrimidine.orient, at(6)));  // C4'
  EXPECT_TRUE(pyrimidine.base.tip && same(*pyrimidine.base.tip, at(12)));
  EXPECT_EQ(pyrimidine.base.sixRing.size(), 6u);
  EXPECT_TRUE(pyrimidine.base.fiveRing.empty());
  // The purine with P: guide P, stick to N1, both rings.
  const CartoonResidue& purine = trace.chains[1].residues[1];
  EXPECT_TRUE(same(purine.guide, at(16)));
  EXPECT_TRUE(purine.base.tip && same(*purine.base.tip, at(23)));
  EXPECT_TRUE(purine.base.anchor && same(*purine.base.anchor, at(19)));
  // The five-ring lists only the atoms that the six-ring lacks: these 3 and the 2 shared ones in
  // sixRing make 5.
  EXPECT_EQ(purine.base.fiveRing.size(), 3u);
  // Keys are rows of the residue table.
  EXPECT_EQ(amino.key, 0);
  EXPECT_EQ(pyrimidine.key, 1);
  EXPECT_EQ(purine.key, 2);
  EXPECT_EQ(trace.residues.size(), 3u);
}

// "MSE:CA" for each atom beside the cartoon; its key checked against its row.
std::string besideNames(const std::string& text) {
  testing::Loaded loaded = testing::load(text);
  const Molecule& m = loaded.molecule();
  MoleculeTrace trace = traceMolecule(m);
  std::string names;
  for (const BesideAtom& b : trace.beside) {
    EXPECT_EQ(b.key, residueOfAtom(trace.residues, b.atom));
    const Atom& a = m.atoms[b.atom];
    names += std::string(names.empty() ? "" : " ") + std::string(a.residueName.view()) + ":" +
             std::string(a.name.view());
  }
  return names;
}

TEST(MoleculeTrace, BesideAtomsAreLigandsAndModifications) {
  PdbFixture f;
  f.residue("ALA", 'A', 1).mainChain(0).atom(" CB ", 1.2, 2.2, 0, " C");
  f.residue("MSE", 'A', 2, ' ', true)
      .mainChain(1)
      .atom(" H  ", 3.8, 1, 0, " H")
      .atom(" CB ", 5, 2.2, 0, " C");
  f.atom(" CG ", 5, 3.7, 0, " C").atom("SE  ", 5, 5.6, 0, "SE").atom(" CE ", 5, 7, 0, " C");
  // ALA 4 has an N but no CA; it must not turn up among the beside atoms either.
  f.residue("ALA", 'A', 3).mainChain(2).residue("ALA", 'A', 4).atom(" N  ", 11.4, 0, 0, " N");
  f.residue("HEM", 'A', 201, ' ', true).atom("FE  ", 0, 10, 0, "FE").atom(" C1 ", 1, 10, 0, " C", 'A');
  // C1 is given a second time, at alternate location B, and is expected in the list once.
  f.atom(" C1 ", 1, 10, 1, " C", 'B').atom(" H1 ", 1, 11, 0, " H");
  f.residue("ZN", 'A', 202, ' ', true).atom("ZN  ", 0, 15, 0, "ZN");
  f.residue("HOH", 'A', 301, ' ', true).atom(" O  ", 0, 20, 0, " O");
  // The modified residue gives its side chain and the CA it hangs from, but not the rest of its
  // main chain or the H there. The plain alanine gives nothing, not even its CB. The ligand keeps
  // its hydrogen H1, and water is left out.
  EXPECT_EQ(besideNames(f.text()), "MSE:CA MSE:CB MSE:CG MSE:SE MSE:CE HEM:FE HEM:C1 HEM:H1 ZN:ZN");
}

TEST(MoleculeTrace, RealFiles) {
  struct Case {
    const char* file;
    std::vector<int> residues;  // per chain
    int breaks;
    std::set<std::string> beside;  // the names of the residues beside the cartoon
    std::size_t besideAtoms;
  };
  std::vector<Case> cases = {
      // CA to CA reaches 4.26 A here with no residue missing.
      {"4hhb.pdb", {141, 146, 141, 146}, 0, {"HEM", "PO4"}, 174},
      {"1A8O.pdb.gz", {70}, 0, {"MSE"}, 4 * 5},  // CA CB CG SE CE of each
      {"1bna.pdb", {12, 12}, 0, {}, 0},
      {"4we2.pdb.gz", {260}, 1, {}, 0},  // residues 74-77 are not in the model
  };
  for (const Case& c : cases) {
    std::string path = testing::realPdbFileOrNote(c.file);
    if (path.empty()) continue;
    SCOPED_TRACE(c.file);
    testing::Loaded loaded = testing::loadFile(path);
    const Molecule& m = loaded.molecule();
    MoleculeTrace trace = traceMolecule(m);
    std::vector<int> sizes;
    int breakCount = 0;
    for (const CartoonChain& chain : trace.chains) {
      sizes.push_back(int(chain.residues.size()));
      for (const CartoonResidue& r : chain.residues) {
        breakCount += r.breakBefore;
        // The key is used as an index here, so it must be a row of trace.residues; the row's kind
        // then shows that only polymer residues entered a chain.
        ResidueKind kind = trace.residues[std::size_t(r.key)].kind;
        EXPECT_TRUE(kind == ResidueKind::AminoAcid || kind == ResidueKind::Nucleotide);
      }
    }
    // Comparing whole vectors checks the number and order of the chains as well as their lengths.
    EXPECT_EQ(sizes, c.residues);
    EXPECT_EQ(breakCount, c.breaks);
    std::set<std::string> names;
    // The set folds repeats, so the MSE residues of 1A8O give one name here but 4 * 5 = 20 atoms
    // in the count below.
    for (const BesideAtom& b : trace.beside) names.insert(std::string(m.atoms[b.atom].residueName.view()));
    EXPECT_EQ(names, c.beside);
    EXPECT_EQ(trace.beside.size(), c.besideAtoms);
  }
}

}  // namespace
}  // namespace molworld::cartoon
