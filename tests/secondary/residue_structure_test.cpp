/*
 * Checks residueStructure, which gives each residue a secondary structure class and says whether
 * it comes from the file's records or was computed. The helpers load a text or file, build its
 * residue model and spell one chain as letters whose case tells the source, so a single string
 * comparison covers both class and source. Hand-made chains test how ranges find their residues;
 * 1ubq and other real entries test how records and DSSP share the work.
 */
#include "secondary/residue_structure.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "secondary/dssp.h"
#include "support/load_text.h"
#include "support/residue_fixtures.h"
#include "support/real_files.h"
#include "support/test_support.h"

namespace molworld {
namespace {

using testing::helixRecord;
using testing::strandRecord;

// One letter an amino acid of the chain: H, E or - from the file, h, e or
// . computed.
std::string letters(const ModelResidues& model, const std::vector<ResidueStructure>& structure,
                    std::size_t chain = 0) {
  std::string text;
  // The polymer list gives indices into the model's residues, and structure is indexed the same
  // way, so ligands and water put no letter in the text.
  for (std::int32_t index : model.chains[chain].polymer) {
    const ResidueStructure& s = structure[std::size_t(index)];
    char letter = s.kind == SecondaryClass::Helix ? 'H' : s.kind == SecondaryClass::Strand ? 'E' : '-';
    // '-' has no lower case, so a computed residue outside helix and strand becomes '.' instead.
    if (s.source == StructureSource::Computed) letter = letter == '-' ? '.' : char(letter + 'a' - 'A');
    // A blank stands in none of the expected strings, so a residue left without a source fails the
    // comparison.
    if (s.source == StructureSource::None) letter = ' ';
    text += letter;
  }
  return text;
}

// The chain is an index into the model's chains, not a chain id, and must be below their number.
std::string lettersOf(const std::string& text, std::size_t chain = 0) {
  testing::Loaded loaded = testing::load(text);
  ModelResidues model = modelResidues(loaded.molecule());
  return letters(model, residueStructure(loaded.molecule(), model), chain);
}

std::string lettersOfFile(const std::string& path, std::size_t chain = 0) {
  testing::Loaded loaded = testing::loadFile(path);
  ModelResidues model = modelResidues(loaded.molecule());
  return letters(model, residueStructure(loaded.molecule(), model), chain);
}

// The number alone does not name a residue: 3, 3A and 3B are three residues of one chain.
struct Id {
  int number;
  char insertion = ' ';
};

// An extended chain A of the residues (each `gap` steps on from the one before).
std::string chainOf(const std::vector<Id>& ids, const std::vector<std::string>& records, int copyGap = 0) {
  testing::PdbFixture f;
  for (const std::string& r : records) f.record(r);
  int step = 0;
  // With a copyGap the ids are written twice under the same chain letter. Four ids and a gap of 20
  // put the first copy on steps 0 to 3 and the second on 24 to 27, so the copies are far apart in
  // space.
  for (int copy = 0; copy < (copyGap ? 2 : 1); ++copy, step += copyGap)
    for (const Id& id : ids) f.residue("ALA", 'A', id.number, id.insertion).mainChain(step++);
  return f.text();
}

TEST(ResidueStructure, FileRangesAreMatchedByResidueIds) {
  // The ids stand at positions 0 to 9 of the expected strings, 3A and 3B at 3 and 4. A helix from
  // 2 to 4 therefore covers positions 1 to 5, five residues and not three.
  const std::vector<Id> numbered = {{1}, {2}, {3}, {3, 'A'}, {3, 'B'}, {4}, {5}, {6}, {7}, {8}};
  struct Case {
    const char* name;
    std::string pdb;
    std::string expected;
  };
  // A '-' means that the file's records speak for the chain and leave this residue out; a row of
  // dots means that no record applied, so the chain was computed. Where strand 4-6 and helix 2-4
  // meet, residue 4 at position 5 is H. With ids that run 1B, 1A, 1, 2, the range 1A to 2 follows
  // the order in the chain, not the order of the codes.
  std::vector<Case> cases = {
      {"a helix from its first residue to its last", chainOf(numbered, {helixRecord('A', 2, ' ', 4, ' ')}),
       "-HHHHH----"},
      {"ends with insertion codes", chainOf(numbered, {helixRecord('A', 3, 'A', 3, 'B')}), "---HH-----"},
      {"a strand", chainOf(numbered, {strandRecord('A', 5, 7)}), "------EEE-"},
      {"a residue in both is helix",
       chainOf(numbered, {strandRecord('A', 4, 6), helixRecord('A', 2, ' ', 4, ' ')}), "-HHHHHEE--"},
      {"ends the model lacks",
       chainOf(numbered, {helixRecord('A', -3, ' ', 2, ' '), strandRecord('A', 7, 12)}), "HH------EE"},
      {"a range across two chains is passed over", chainOf(numbered, {helixRecord('A', 2, ' ', 4, ' ', 'B')}),
       ".........."},
      {"a range of another chain", chainOf(numbered, {helixRecord('C', 2, ' ', 4, ' ')}), ".........."},
      {"each copy of a chain that repeats its ids",
       chainOf({{1}, {2}, {3}, {4}}, {helixRecord('A', 2, ' ', 3, ' ')}, 20), "-HH--HH-"},
      // As thrombin's light chain: 1B, 1A, 1, 2.
      {"insertion codes that run backwards",
       chainOf({{1, 'B'}, {1, 'A'}, {1}, {2}, {3}}, {helixRecord('A', 1, 'A', 2, ' ')}), "-HHH-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lettersOf(c.pdb), c.expected);
  }
}

// 1ubq's atoms twice: as chain A with one helix record that DSSP would
// contradict (its residues 1-7 are a strand), and 100 A away as chain B
// without any. Chain A shows the file's word alone, chain B DSSP's.
TEST(ResidueStructure, OneChainWithRecordsOneWithout) {
  std::istringstream in(testing::readFile(std::filesystem::path(SOURCE_DIR) / "examples" / "1ubq.pdb"));
  std::string chainA, chainB;
  for (std::string line; std::getline(in, line);) {
    // Keeping ATOM lines alone also drops the entry's own HELIX and SHEET records, so the one
    // record added below is the only one.
    if (!line.starts_with("ATOM  ")) continue;
    chainA += line + "\n";
    char x[9];
    // The x coordinate fills eight characters with three decimals, so 27.340 becomes " 127.340";
    // the array's ninth place is for the terminating null.
    std::snprintf(x, sizeof x, "%8.3f", std::stod(line.substr(30, 8)) + 100);
    chainB += line.substr(0, 21) + "B" + line.substr(22, 8) + x + line.substr(38) + "\n";
  }
  std::string expectedB;
  {
    // Moving every atom by the same 100 A leaves distances and angles as they were, so DSSP on
    // chain A alone gives what chain B must show.
    testing::Loaded alone = testing::load(chainA);
    ModelResidues model = modelResidues(alone.molecule());
    for (SecondaryCode code : assignSecondaryStructure(backboneResidues(alone.molecule(), model)))
      expectedB += classOf(code) == SecondaryClass::Helix    ? 'h'
                   : classOf(code) == SecondaryClass::Strand ? 'e'
                                                             : '.';
  }
  // This must hold before the substr calls, which throw when they start past the end.
  ASSERT_EQ(expectedB.size(), 76u);
  EXPECT_EQ(expectedB.substr(22, 12), "hhhhhhhhhhhh");  // the helix of 1ubq's HELIX record H1
  // Positions count from 0, so residues 2 to 7 are at 1 to 6.
  EXPECT_EQ(expectedB.substr(1, 6), "eeeeee");
  std::string both = helixRecord('A', 1, ' ', 7, ' ') + "\n" + chainA + chainB;
  EXPECT_EQ(lettersOf(both, 0), std::string(7, 'H') + std::string(69, '-'));
  EXPECT_EQ(lettersOf(both, 1), expectedB);
}

TEST(ResidueStructure, RealFiles) {
  // The PDB and mmCIF files of one entry: HELIX and SHEET records, and
  // _struct_conf and _struct_sheet_range rows, give the same.
  std::string both;
  for (std::size_t chain = 0; chain < 2; ++chain) {
    std::string pdb = lettersOfFile(testing::realPdbFile("2XHE.pdb.gz"), chain);
    EXPECT_EQ(lettersOfFile(testing::realPdbFile("2XHE.cif.gz"), chain), pdb);
    both += pdb;
  }
  // Lower case or a dot here would mean that a residue was computed although the file has records.
  // The next two checks keep a string of '-' alone from passing.
  EXPECT_EQ(both.find_first_not_of("HE-"), std::string::npos);
  EXPECT_NE(both.find('H'), std::string::npos);
  EXPECT_NE(both.find('E'), std::string::npos);
  if (std::string hemoglobin = testing::realPdbFile("4hhb.pdb"); !hemoglobin.empty()) {
    // HELIX records only: A 3-18 and A 20-35 begin them.
    std::string chainA = lettersOfFile(hemoglobin);
    // Residues 3 to 18 are at positions 2 to 17, residue 19 is the '-' at 18, and residue 20
    // begins the next helix.
    EXPECT_EQ(chainA.substr(0, 20), "--HHHHHHHHHHHHHHHH-H");
    for (std::size_t chain = 0; chain < 4; ++chain) {
      std::string all = lettersOfFile(hemoglobin, chain);
      EXPECT_EQ(all.find_first_not_of("H-"), std::string::npos) << "chain " << chain;
    }
  } else {
    std::cout << "not checked: " << testing::noRealPdbFile("4hhb.pdb") << '\n';
  }
  // 1crn without its records is DSSP's alone.
  const std::string crambin = testing::realPdbFile("1crn.pdb");
  // The return ends the whole test, so checks that do not need this file must come before it.
  if (crambin.empty()) {
    std::cout << "not checked: " << testing::noRealPdbFile("1crn.pdb") << '\n';
    return;
  }
  std::istringstream in(testing::readFile(crambin));
  std::string stripped;
  for (std::string line; std::getline(in, line);)
    if (!line.starts_with("HELIX ") && !line.starts_with("SHEET ")) stripped += line + "\n";
  std::string computed = lettersOf(stripped);
  EXPECT_EQ(computed.size(), 46u);
  EXPECT_EQ(computed.find_first_not_of("he."), std::string::npos) << computed;
  EXPECT_NE(computed.find('h'), std::string::npos);
  // The same entry with its records kept shows nothing computed.
  EXPECT_EQ(lettersOfFile(crambin).find_first_not_of("HE-"), std::string::npos);
}

}  // namespace
}  // namespace molworld
