/*
 * Feeds mmCIF text to the loader and checks the atoms, bonds, status and console text that come
 * out. Small helpers write one _atom_site row, a whole loop of them or one _struct_conn row, and
 * the tests put a data_ line in front. Later tests set the reader against other judges: gemmi's
 * own document parser for what can be parsed and for the coordinates of real files, and the PDB
 * files of the same entries for the finished worlds. Real files that are not there are passed
 * over.
 */
#include "molecule/cif_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <gemmi/cif.hpp>
#include <sstream>

#include "driver/converter.h"
#include "driver/status.h"
#include "output/output_sink.h"
#include "support/atom_table.h"
#include "support/load_text.h"
#include "support/real_files.h"
#include "support/test_support.h"

namespace molworld {
namespace {

using testing::atomLine;

using testing::load;
using testing::Loaded;

// An _atom_site loop with the columns the PDB archive writes that loading
// reads; each row gives them in this order.
const std::string kAtomSiteHead =
    "loop_\n"
    "_atom_site.group_PDB\n_atom_site.id\n_atom_site.type_symbol\n_atom_site.label_atom_id\n"
    "_atom_site.label_alt_id\n_atom_site.label_comp_id\n_atom_site.label_asym_id\n"
    "_atom_site.label_seq_id\n_atom_site.pdbx_PDB_ins_code\n_atom_site.Cartn_x\n_atom_site.Cartn_y\n"
    "_atom_site.Cartn_z\n_atom_site.auth_seq_id\n_atom_site.auth_comp_id\n_atom_site.auth_atom_id\n"
    "_atom_site.pdbx_PDB_model_num\n";

// One row of the loop above: by default a carbon CA of ALA 1 in chain A, model 1, at the origin.
// In CIF "." and "?" stand for a value that does not apply or is unknown, so the default author
// name "?" makes the reader fall back on labelName.
struct SiteAtom {
  std::string type = "C", labelName = "CA", alt = ".", asym = "A", seq = "1", ins = "?";
  double x = 0;
  std::string authSeq = "1", authName = "?", model = "1", comp = "ALA";
};

// Writes sixteen values in the order of kAtomSiteHead, so the two have to change together. The id
// is 1 in every row, y and z are 0, and comp serves as both the label's and the author's residue
// name. Nothing is quoted here: a caller that wants a quoted value passes the quotes with it, as
// the O5' case below does.
std::string siteRow(const SiteAtom& a) {
  std::ostringstream row;
  row << "ATOM 1 " << a.type << ' ' << a.labelName << ' ' << a.alt << ' ' << a.comp << ' ' << a.asym << ' '
      << a.seq << ' ' << a.ins << ' ' << a.x << " 0.0 0.0 " << a.authSeq << ' ' << a.comp << ' ' << a.authName
      << ' ' << a.model << '\n';
  return row.str();
}

// The text starts with loop_ and has no data_ line, so that it can go after a block header, after
// other items or into a save frame.
std::string atomSite(const std::vector<SiteAtom>& atoms) {
  std::string text = kAtomSiteHead;
  for (const SiteAtom& a : atoms) text += siteRow(a);
  return text;
}

TEST(CifReader, StartsAsCif) {
  struct Case {
    const char* name;
    std::string start;
    bool cif;
  };
  // The first line that is neither blank nor a comment decides: it must begin with data_ in its
  // first column, in any case of letters.
  std::vector<Case> cases = {
      {"a data block", "data_1ABC\n#\n", true},
      {"blank and comment lines first", "\n   \t\r\n# written by hand\n  # indented\ndata_x\n", true},
      {"a bare block name", "data_\n", true},
      {"a PDB header", "HEADER    LYASE\n", false},
      {"an atom record", atomLine(" CA ", 0, 0, 0), false},
      {"data_ after other text", "REMARK\ndata_x\n", false},
      {"indented data_", "  data_x\n", false},
      {"upper case, as CIF keywords may be", "DATA_X\n", true},
      {"mixed case", "Data_x\n", true},
      {"data without its underscore", "DATA X\n", false},
      {"a global block", "global_\n", false},
      {"nothing but comments", "# one\n# two", false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(startsAsCif(c.start), c.cif);
  }
}

// The element letter and number, and the name, as the PDB file of the same
// entry gives them: each case is read from mmCIF and from the PDB record with
// the name in columns 13-16 and the element in columns 77-78, and both must
// give the expected ones.
TEST(CifReader, ElementsAndNamesAsInPdbRecords) {
  // letter is what element() must return. For the two-letter symbols here it is the second letter,
  // in lower case for ZN and CO, so that 'n' and 'o' are not taken for nitrogen and oxygen.
  struct Case {
    const char* type;
    const char* authName;
    const char* labelName;
    const char* pdbName;
    const char* pdbElement;
    char letter;
    int number;
    const char* name;
  };
  // Without an element the number is 0 and the letter is the second character of the four-column
  // name: "C1  " gives '1' and "FE  " gives 'E'.
  std::vector<Case> cases = {
      {"C", "CA", "CA", " CA ", " C", 'C', 6, "CA"},             // alpha carbon
      {"CA", "CA", "CA", "CA  ", "CA", 'A', 20, "CA"},           // calcium: no drawn letter
      {"N", "N", "N", " N  ", " N", 'N', 7, "N"},                // a one-letter name
      {"O", "\"O5'\"", "\"O5'\"", " O5'", " O", 'O', 8, "O5'"},  // a quoted name
      {"H", "HG12", "HG12", "HG12", " H", 'H', 1, "HG12"},       // four characters: from column 13
      {"C", "C1'A", "C1'A", "C1'A", " C", 'C', 6, "C1'A"},
      {"ZN", "ZN", "ZN", "ZN  ", "ZN", 'n', 30, "ZN"},  // zinc is no nitrogen
      {"Zn", "ZN", "ZN", "ZN  ", "ZN", 'n', 30, "ZN"},  // type symbols in any case
      {"CO", "CO", "CO", "CO  ", "CO", 'o', 27, "CO"},  // nor is cobalt an oxygen
      {"SE", "SE", "SE", "SE  ", "SE", 'E', 34, "SE"},
      {"D", "D1", "D1", " D1 ", " D", 'H', 1, "D1"},  // deuterium draws as hydrogen
      {"K", "K", "K", " K  ", " K", 'K', 19, "K"},
      {"?", "C1", "C1", "C1  ", "  ", '1', 0, "C1"},  // no type symbol: two letters
      {"?", "FE", "FE", "FE  ", "  ", 'E', 0, "FE"},  // and E names no element
      {"C", "?", "CB", " CB ", " C", 'C', 6, "CB"},   // no author name: the label's
      {"C", "CG", "CB", " CG ", " C", 'C', 6, "CG"},  // the author's name first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.authName);
    SiteAtom atom;
    atom.type = c.type;
    atom.authName = c.authName;
    atom.labelName = c.labelName;
    Loaded fromCif = load("data_x\n" + atomSite({atom}));
    // The checks below read atoms[0], so a failed load has to end the test here.
    ASSERT_EQ(fromCif.status, 0);
    std::string record = atomLine(c.pdbName, 0, 0, 0);
    record.replace(76, 2, c.pdbElement);
    Loaded fromPdb = load(record);
    for (const Atom& read : {fromCif.molecule().atoms[0], fromPdb.molecule().atoms[0]}) {
      EXPECT_EQ(read.element(), c.letter);
      EXPECT_EQ(read.atomicNumber, c.number);
      EXPECT_EQ(read.name.view(), c.name);
    }
  }
}

TEST(CifReader, ResidueFieldsCoordinatesAndAltLoc) {
  std::string text =
      "data_x\n"
      "loop_\n_atom_site.id\n_atom_site.type_symbol\n_atom_site.label_atom_id\n_atom_site.label_alt_id\n"
      "_atom_site.label_comp_id\n_atom_site.auth_comp_id\n_atom_site.label_seq_id\n_atom_site.auth_seq_id\n"
      "_atom_site.Cartn_x\n_atom_site.Cartn_y\n_atom_site.Cartn_z\n"
      // The author's residue fields first.
      "1 C CA A ALA ALA 1 57 1.5 -2.25 3\n"
      "2 C CA B ALA DA 1 ? 1.5e2 +2.5 1e-50\n"
      "3 C CA . ALA A 4 . 0 -0 12.5\n"
      "4 C CA ? ? ? . . -0.5 0 0\n"
      // Between two floats, just above the midpoint: the text's own 32-bit
      // value, which going through double would round to the even one.
      "5 C CA . ALA ALA 1 1 1.0000000596046447753906251 0 0\n";
  Loaded loaded = load(text);
  ASSERT_EQ(loaded.status, 0);
  const Atom* a = loaded.molecule().atoms.get();
  struct Expected {
    const char* residueName;
    int residueNumber;
    char altLoc;
    float x, y, z;
  };
  // In row 1 the author's number 57 wins over the label's 1. In rows 2 and 3 the author gives no
  // number, and the label's 1 and 4 are used, while the names DA and A still come from the author.
  // Row 4 has neither: an empty name and number 0. 1e-50 is too small for a float and reads as 0;
  // 1.00000012f is the next float above 1.
  const Expected expected[] = {
      {"ALA", 57, 'A', 1.5f, -2.25f, 3}, {"DA", 1, 'B', 150, 2.5f, 0},       {"A", 4, ' ', 0, 0, 12.5f},
      {"", 0, ' ', -0.5f, 0, 0},         {"ALA", 1, ' ', 1.00000012f, 0, 0},
  };
  ASSERT_EQ(loaded.molecule().atomCount, 5);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a[i].residueName.view(), expected[i].residueName);
    EXPECT_EQ(a[i].residueNumber, expected[i].residueNumber);
    EXPECT_EQ(a[i].altLoc, expected[i].altLoc);
    // The comparison is exact: a tolerance would hide the rounding that row 5 tests.
    EXPECT_EQ(a[i].x, expected[i].x);
    EXPECT_EQ(a[i].y, expected[i].y);
    EXPECT_EQ(a[i].z, expected[i].z);
  }
  EXPECT_EQ(loaded.console, "DEBUG: Total atoms = 5\nDEBUG: Got atom list.\n");
  EXPECT_EQ(loaded.molecule().maxX, 150);
  EXPECT_EQ(loaded.molecule().minX, -0.5f);
}

TEST(CifReader, SerialChainInsertionCodeBFactorAndRecordKind) {
  // Row 1 gives both chains. Row 2 leaves the author's chain and the B factor unknown. Row 3 has
  // an id that is no number, a chain name of nine characters and its record kind in lower case.
  std::string text =
      "data_x\n"
      "loop_\n_atom_site.group_PDB\n_atom_site.id\n_atom_site.type_symbol\n_atom_site.label_atom_id\n"
      "_atom_site.label_comp_id\n_atom_site.label_asym_id\n_atom_site.auth_asym_id\n"
      "_atom_site.label_seq_id\n_atom_site.pdbx_PDB_ins_code\n_atom_site.Cartn_x\n_atom_site.Cartn_y\n"
      "_atom_site.Cartn_z\n_atom_site.B_iso_or_equiv\n"
      "ATOM 12 C CA ALA A B 5 ? 0 0 0 17.5\n"
      "HETATM 13 ZN ZN ZN C ? . A 0 0 0 ?\n"
      "hetatm x O O HOH LONGCHAIN . 7 . 0 0 0 30\n";
  Loaded loaded = load(text);
  ASSERT_EQ(loaded.status, 0);
  const Atom* a = loaded.molecule().atoms.get();
  EXPECT_EQ(a[0].serial, 12);
  EXPECT_EQ(a[0].chain.view(), "B");  // the author's chain first
  EXPECT_EQ(a[0].insertionCode, ' ');
  EXPECT_EQ(a[0].bFactor, 17.5f);
  EXPECT_FALSE(a[0].hetatm);
  EXPECT_EQ(a[1].serial, 13);
  EXPECT_EQ(a[1].chain.view(), "C");  // else the label's
  EXPECT_EQ(a[1].insertionCode, 'A');
  // An unknown B factor reads as 0, whereas an unknown coordinate refuses the file in a later
  // test.
  EXPECT_EQ(a[1].bFactor, 0);
  EXPECT_TRUE(a[1].hetatm);
  EXPECT_EQ(a[1].atomicNumber, 30);
  EXPECT_EQ(a[2].serial, kNoSerial);
  EXPECT_EQ(a[2].chain.view(), "LONG");  // the first four characters
  EXPECT_TRUE(a[2].hetatm);
}

// A _struct_conn loop; each row gives the two partners (asym, seq, atom,
// alt, auth seq, insertion code), the type and the second one's symmetry.
const std::string kStructConnHead =
    "loop_\n"
    "_struct_conn.id\n_struct_conn.conn_type_id\n"
    "_struct_conn.ptnr1_label_asym_id\n_struct_conn.ptnr1_label_seq_id\n_struct_conn.ptnr1_label_atom_id\n"
    "_struct_conn.pdbx_ptnr1_label_alt_id\n_struct_conn.ptnr1_auth_seq_id\n"
    "_struct_conn.pdbx_ptnr1_PDB_ins_code\n"
    "_struct_conn.ptnr2_label_asym_id\n_struct_conn.ptnr2_label_seq_id\n_struct_conn.ptnr2_label_atom_id\n"
    "_struct_conn.pdbx_ptnr2_label_alt_id\n_struct_conn.ptnr2_auth_seq_id\n"
    "_struct_conn.pdbx_ptnr2_PDB_ins_code\n_struct_conn.ptnr2_symmetry\n";

// first and second each hold six values in the order of one partner's columns. The default
// symmetry 1_555 is the unmoved copy, so the bond lies within the atoms as listed.
std::string conn(const std::string& type, const std::string& first, const std::string& second,
                 const std::string& symmetry = "1_555") {
  return "c " + type + ' ' + first + ' ' + second + ' ' + symmetry + '\n';
}

// Six atoms 10 A apart, so that none bonds by distance: A1 CA, A1 CB (in
// two conformers, B first), A2 CA, then two waters of chain W (no label
// sequence number; author numbers 7 and 7 with insertion code X).
std::string sixAtoms() {
  std::vector<SiteAtom> atoms(6);
  atoms[1].labelName = "CB";
  atoms[1].alt = "B";
  atoms[2].labelName = "CB";
  atoms[2].alt = "A";
  atoms[3].seq = "2";
  atoms[3].authSeq = "2";
  // With "." as label number the two waters look alike by their label fields, and they share
  // author number 7; the insertion code set below tells them apart.
  for (int i : {4, 5}) {
    atoms[i].type = "O";
    atoms[i].labelName = "O";
    atoms[i].asym = "W";
    atoms[i].seq = ".";
    atoms[i].authSeq = "7";
    atoms[i].comp = "HOH";
  }
  atoms[5].ins = "X";
  for (int i = 0; i < 6; ++i) atoms[i].x = 10.0 * i;
  return atomSite(atoms);
}

// Each text gives asym, seq, atom, alt, author seq and insertion code. In sixAtoms they name atom
// 0 (kCA1), 1 (kCB1), 2 (kCB1A), 3 (kCA2), 4 (kWater7) and 5 (kWater7X). kCB1 names no conformer
// and fits atoms 1 and 2, so the first one is taken.
const std::string kCA1 = "A 1 CA . 1 ?", kCB1 = "A 1 CB . 1 ?", kCB1A = "A 1 CB A 1 ?", kCA2 = "A 2 CA . 2 ?",
                  kWater7 = "W . O . 7 ?", kWater7X = "W . O . 7 X";

TEST(CifReader, StructConnKindsAndPartners) {
  struct Case {
    const char* name;
    std::string rows;
    const char* expected;
  };
  // The type chooses the group: 1 for covale and its variants, disulf and metalc, 2 for hydrog, 3
  // for saltbr. A repeated row is stored again, hence "3 3 3".
  std::vector<Case> cases = {
      {"covale", conn("covale", kCA1, kCA2), "0.1: 3\n"},
      {"covale_base, _phosphate, _sugar",
       conn("covale_base", kCA1, kCA2) + conn("covale_phosphate", kCA1, kCA2) +
           conn("covale_sugar", kCA1, kCA2),
       "0.1: 3 3 3\n"},
      {"disulf and metalc are covalent", conn("disulf", kCA1, kCA2) + conn("metalc", kCA1, kCA2),
       "0.1: 3 3\n"},
      {"hydrog", conn("hydrog", kCA1, kCA2), "0.2: 3\n"},
      {"saltbr", conn("saltbr", kCA1, kCA2), "0.3: 3\n"},
      {"mismat and modres are left out", conn("mismat", kCA1, kCA2) + conn("modres", kCA1, kCA2), ""},
      {"another symmetry is left out, 1_555 and none are kept",
       conn("covale", kCA1, kCA2, "2_555") + conn("covale", kCA1, kCA2, "?") +
           conn("covale", kCA1, kCA2, "."),
       "0.1: 3 3\n"},
      {"a partner not found is left out",
       conn("covale", kCA1, "A 9 CA . 9 ?") + conn("covale", "B 1 CA . 1 ?", kCA2), ""},
      {"the lower index holds the bond", conn("covale", kCA2, kCA1), "0.1: 3\n"},
      {"a self bond", conn("covale", kCA2, kCA2), "3.1: 3\n"},
      {"without an alternate location: the first in file order", conn("covale", kCA2, kCB1), "1.1: 3\n"},
      {"with one: that conformer", conn("covale", kCA2, kCB1A), "2.1: 3\n"},
      {"no label sequence number: by author number and insertion code",
       conn("metalc", kCA1, kWater7) + conn("metalc", kCA1, kWater7X), "0.1: 4 5\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The bonds come before the atoms in this text, so their rows have to be kept until the atoms
    // are known.
    Loaded loaded = load("data_x\n" + kStructConnHead + c.rows + sixAtoms());
    ASSERT_EQ(loaded.status, 0);
    EXPECT_EQ(testing::bondTable(loaded.molecule()), c.expected);
  }
}

TEST(CifReader, ListedBondsKeepTheCapacityOfConectRecords) {
  // As a CONECT field of partner 1: its group must have room even when the
  // bond goes to partner 2's group, and a full group drops the bond.
  std::string rows;
  // Eight of the nine fill the hydrogen-bond group of atom 0 and the ninth is dropped.
  for (int i = 0; i < 9; ++i) rows += conn("hydrog", kCA1, kCA2);
  // Partner 1 is now atom 3, whose group is empty, but the bond belongs to atom 0, the lower one,
  // whose group is full.
  rows += conn("hydrog", kCA2, kCA1);
  Loaded loaded = load("data_x\n" + sixAtoms() + kStructConnHead + rows);
  ASSERT_EQ(loaded.status, 0);
  EXPECT_EQ(testing::bondTable(loaded.molecule()), "0.2: 3 3 3 3 3 3 3 3\n");
}

TEST(CifReader, ModelsBlocksAndSingleItems) {
  // The x tells the atoms apart in the results: 0 is in model 1, 10 and 20 are in model 2.
  SiteAtom one, two;
  two.x = 10;
  two.model = "2";
  SiteAtom three = two;
  three.x = 20;
  std::string single =
      "_atom_site.id 1\n_atom_site.type_symbol N\n_atom_site.label_atom_id N\n"
      "_atom_site.Cartn_x 4.5\n_atom_site.Cartn_y 5\n_atom_site.Cartn_z 6\n";
  std::string frame = "save_f\n" + atomSite({three}) + "save_\n";
  struct Case {
    const char* name;
    std::string text;
    std::vector<float> xs;
  };
  // The model of the first row is the one kept, whatever its number. Its rows still count when
  // they come after another model: one, two, one, three gives 0 and 0.
  std::vector<Case> cases = {
      {"the first row's model only", "data_x\n" + atomSite({one, two, one, three}), {0, 0}},
      {"whichever model comes first", "data_x\n" + atomSite({two, one, three}), {10, 20}},
      {"no model column: one model",
       "data_x\nloop_\n_atom_site.type_symbol\n_atom_site.Cartn_x\n_atom_site.Cartn_y\n_atom_site.Cartn_z\n"
       "C 3 0 0\nC 4 0 0\n",
       {3, 4}},
      {"the first block that holds _atom_site",
       "data_a\n_cell.length_a 1\ndata_b\n" + atomSite({two}) + "data_c\n" + atomSite({one}),
       {10}},
      {"single items read as one row", "data_x\n" + single, {4.5f}},
      {"a save frame is no part of its block", "data_x\n" + frame + atomSite({one}), {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loaded loaded = load(c.text);
    ASSERT_EQ(loaded.status, 0);
    const Molecule& m = loaded.molecule();
    std::vector<float> xs;
    for (int i = 0; i < m.atomCount; ++i) xs.push_back(m.atoms[i].x);
    EXPECT_EQ(xs, c.xs);
  }
}

TEST(CifReader, StructConnComesFromTheBlockOfTheAtoms) {
  // The same rows stand in the blocks before and after the atoms. They name two atoms of sixAtoms,
  // so a reader that carried bonds over from either block would store one.
  std::string rows = kStructConnHead + conn("covale", kCA1, kCA2);
  Loaded loaded = load("data_a\n" + rows + "data_b\n" + sixAtoms() + "data_c\n" + rows);
  ASSERT_EQ(loaded.status, 0);
  EXPECT_EQ(testing::bondTable(loaded.molecule()), "");
}

// Text that parses as CIF and is refused all the same (-2), the console
// saying why; PDB text keeps reading a malformed number as 0.
TEST(CifReader, AtomsThatCannotBeReadRefuseTheFile) {
  const std::string head =
      "loop_\n_atom_site.id\n_atom_site.type_symbol\n_atom_site.Cartn_x\n_atom_site.Cartn_y\n"
      "_atom_site.Cartn_z\n";
  // y goes into the second row, whose id 7 differs from its place, so the message is seen to give
  // both: row 2 (id 7).
  auto rows = [&](const std::string& y) { return head + "1 C 1 2 3\n7 C 4 " + y + " 6\n"; };
  const std::string noHeader = "DEBUG: the text holds _atom_site items but no data_ block header.\n";
  struct Case {
    const char* name;
    std::string text;
    std::string console;  // after "DEBUG: Total atoms" where it loads
  };
  // An empty console text marks the case that must load. A text without a data_ line does not
  // start as mmCIF, but an _atom_site tag in it, in any case of letters and also indented, brings
  // a message of its own.
  std::vector<Case> cases = {
      {"data_ in upper case reads as mmCIF", "DATA_1A8O\n" + rows("5"), ""},
      {"no block header", rows("5"), noHeader},
      {"no block header, tags in upper case", "# mmCIF\n_ATOM_SITE.ID 1\n_ATOM_SITE.TYPE_SYMBOL C\n", noHeader},
      {"no block header, indented", "  _atom_site.id 1\n", noHeader},
      {"no type_symbol", "data_x\nloop_\n_atom_site.id\n_atom_site.Cartn_x\n_atom_site.Cartn_y\n"
                         "_atom_site.Cartn_z\n1 1 2 3\n",
       "DEBUG: the _atom_site rows have no type_symbol.\n"},
      {"no Cartn_z", "data_x\nloop_\n_atom_site.type_symbol\n_atom_site.Cartn_x\n_atom_site.Cartn_y\nC 1 2\n",
       "DEBUG: the _atom_site rows lack Cartn_x, Cartn_y or Cartn_z.\n"},
      {"no coordinates at all", "data_x\n_atom_site.type_symbol C\n",
       "DEBUG: the _atom_site rows lack Cartn_x, Cartn_y or Cartn_z.\n"},
  };
  // Null values, words for numbers that are not finite, values beyond the float range (about
  // 3.4e38), trailing letters, an empty quoted value and hexadecimal. y is both the name of the
  // case and the value, and the message must repeat it as written, quotes included.
  for (const char* y : {"?", ".", "nan", "inf", "-inf", "1e39", "-1e39", "12.5xy", "''", "0x10"})
    cases.push_back({y, "data_x\n" + rows(y),
                     std::string("DEBUG: _atom_site row 2 (id 7): Cartn_y ") + y + " is no finite number.\n"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Loaded loaded = load(c.text);
    if (c.console.empty()) {
      EXPECT_EQ(loaded.status, 0);
      EXPECT_EQ(loaded.molecule().atomCount, 2);
      continue;
    }
    // A refused file leaves no atoms, even where row 1 was good.
    EXPECT_EQ(loaded.status, kInvalidPdb);
    EXPECT_EQ(loaded.molecule().atomCount, 0);
    EXPECT_EQ(loaded.console, c.console);
  }
}

// gemmi's document reader is the judge of what CIF text can be parsed.
bool gemmiParses(const std::string& text) {
  // read_string reports text that it cannot parse by throwing, so an exception is the answer no.
  try {
    gemmi::cif::read_string(text);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

TEST(CifReader, TextThatIsNoCifOrHasNoAtomsIsInvalid) {
  const std::string atoms = atomSite({SiteAtom()});
  struct Case {
    const char* name;
    std::string text;
    bool parses;
  };
  // The first three are valid CIF but give no atom; the rest break the syntax or repeat a name,
  // where tags and block names compare without regard to case. In several the damage follows a
  // complete atom loop, so atoms that were already read have to be thrown away.
  std::vector<Case> cases = {
      {"no _atom_site", "data_x\n_cell.length_a 10\n", true},
      {"an _atom_site loop without rows", "data_x\nloop_\n_atom_site.id\n_atom_site.Cartn_x\n", true},
      {"_atom_site only in a save frame", "data_x\nsave_f\n" + atoms + "save_\n", true},
      {"an unterminated quote", "data_x\n_a.b 'open\n" + atoms, false},
      {"an unterminated text field", "data_x\n" + atoms + "_a.b\n;text\n", false},
      {"a tag without value", "data_x\n_a.b\n" + atoms, false},
      {"a loop with a value too few",
       "data_x\nloop_\n_atom_site.type_symbol\n_atom_site.Cartn_x\n_atom_site.Cartn_y\n"
       "_atom_site.Cartn_z\nC 1 2 3\nC\n",
       false},
      {"a tag given twice", "data_x\n_a.b 1\n_A.B 2\n" + atoms, false},
      {"a block name given twice", "data_x\n" + atoms + "data_X\n", false},
      {"a NUL byte", "data_x\n" + atoms + std::string(1, '\0') + "\n", false},
      {"a stray value after a loop's rows", "data_x\n" + atoms + "loose\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(gemmiParses(c.text), c.parses);
    Loaded loaded = load(c.text);
    EXPECT_EQ(loaded.status, kInvalidPdb);
    EXPECT_EQ(loaded.molecule().atomCount, 0);
    EXPECT_EQ(loaded.molecule().atoms, nullptr);
    // Unlike the refusals of the earlier test, these print nothing.
    EXPECT_EQ(loaded.console, "");
  }
}

TEST(CifReader, LongValuesStreamThroughUpTo16MiB) {
  // A text field far longer than the chunks the text is read in is read;
  // one beyond 16 MiB is refused as a whole, never cut.
  auto withTextField = [](std::size_t size) {
    // A semicolon at the start of a line opens and closes a text field. The atoms come after it,
    // so they load only if the reader gets past the whole value.
    return "data_x\n_struct.title\n;" + std::string(size, 'x') + "\n;\n" + atomSite({SiteAtom()});
  };
  EXPECT_EQ(load(withTextField(3 << 20)).status, 0);
  EXPECT_EQ(load(withTextField(17 << 20)).status, kInvalidPdb);
}

TEST(CifReader, UnreadableGzipIsInputTrouble) {
  std::string path = testing::realPdbFile("3JQH.cif.gz");
  if (path.empty()) GTEST_SKIP() << testing::noRealPdbFile("3JQH.cif.gz");
  testing::TempDir dir;
  std::string whole = testing::readFile(path);
  // Half of the file still begins as gzip does, so the trouble shows only when the compressed data
  // ends early.
  testing::writeFile(dir / "cut.cif.gz", whole.substr(0, whole.size() / 2));
  std::ostringstream console;
  Converter converter((dir / "cut.cif.gz").c_str(), console);
  // kInputTrouble and not kInvalidPdb: the file could not be read to its end, which says nothing
  // about its text being CIF.
  EXPECT_EQ(converter.status, kInputTrouble);
  EXPECT_EQ(converter.molecule->atomCount, 0);
  EXPECT_EQ(console.str(), "DEBUG: PDB NOT file successfully loaded.\n");
}

// The first-model coordinates of the first block with _atom_site, read by
// gemmi's own document: what the streaming reading must find.
std::vector<std::array<float, 3>> gemmiCoordinates(const std::string& text) {
  gemmi::cif::Document document = gemmi::cif::read_string(text);
  for (gemmi::cif::Block& block : document.blocks) {
    if (!block.find_mmcif_category("_atom_site.").ok()) continue;
    // The "?" before the model column marks it as optional for gemmi: the table is found without
    // it, and has(3) below is then false.
    gemmi::cif::Table table =
        block.find("_atom_site.", {"Cartn_x", "Cartn_y", "Cartn_z", "?pdbx_PDB_model_num"});
    std::vector<std::array<float, 3>> coordinates;
    for (std::size_t i = 0; i < table.length(); ++i) {
      gemmi::cif::Table::Row row = table[int(i)];
      if (row.has(3) && row[3] != table[0][3]) continue;
      // stof goes straight from text to float, without the second rounding that a double in
      // between could cause.
      coordinates.push_back({std::stof(row[0]), std::stof(row[1]), std::stof(row[2])});
    }
    return coordinates;
  }
  return {};
}

TEST(CifReader, RealFilesReadAsGemmiReadsThem) {
  testing::RealPdbFiles files = testing::realPdbFiles(
      {"1A7G.cif.gz", "1AS5.cif.gz", "1LCD.cif.gz", "1MOM_min.cif", "1SSU_mod.cif", "2OFG.cif.gz", "2XHE.cif.gz",
       "3JQH.cif.gz", "4CUP.cif.gz", "4Q9R_min.cif", "4ZHL.cif.gz", "6WQA.cif.gz", "7CFN.cif.gz"});
  SKIP_WITHOUT_REAL_PDB_FILES(files);
  for (const std::string path : files.found) {
    SCOPED_TRACE(path);
    std::vector<std::array<float, 3>> expected = gemmiCoordinates(testing::readGzipFile(path));
    std::ostringstream console;
    Converter converter(path.c_str(), console);
    const Molecule& m = *converter.molecule;
    // A file without _atom_site gives no coordinates here, and the converter must refuse it.
    EXPECT_EQ(converter.status, expected.empty() ? kInvalidPdb : 0);
    ASSERT_EQ(std::size_t(m.atomCount), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      // ASSERT ends the test at the first wrong coordinate instead of reporting each atom after
      // it.
      ASSERT_EQ(m.atoms[i].x, expected[i][0]) << "atom " << i;
      ASSERT_EQ(m.atoms[i].y, expected[i][1]) << "atom " << i;
      ASSERT_EQ(m.atoms[i].z, expected[i][2]) << "atom " << i;
    }
  }
}

struct Conversion {
  std::string console;
  std::string world;
  std::string table;  // the atoms and their distance bonds, without their index
};

Conversion convertSpacefill(const std::string& path) {
  std::ostringstream console;
  Converter converter(path.c_str(), console);
  converter.style.enableBackground();
  // The converter takes the sink over, so a reference is kept to read the text afterwards; this
  // needs the sink to live on after convert returns.
  auto sink = std::make_unique<StringSink>();
  StringSink& world = *sink;
  converter.convert(std::move(sink), 1);
  // Serials are left out because a PDB file's TER records take serials too, which shifts those of
  // the atoms after them.
  Conversion result{
      console.str(), world.text(),
      testing::atomTable(*converter.molecule, testing::WithBonds::None, testing::WithSerial::No)};
  std::istringstream lines(result.table);
  std::vector<std::string> atoms;
  // Cuts each line at its first blank, which drops the atom's index. The rest is sorted, since the
  // two files may list the atoms in different orders. A line without a blank would make substr
  // throw.
  for (std::string line; std::getline(lines, line);) atoms.push_back(line.substr(line.find(' ')));
  std::sort(atoms.begin(), atoms.end());
  result.table.clear();
  for (const std::string& atom : atoms) result.table += atom + '\n';
  return result;
}

// The shapes of a world, in the order written and sorted.
std::vector<std::string> shapes(const std::string& world, bool sorted) {
  // Each block runs from one "Transform {" to the next, and the last one to the end of the text,
  // so what follows the last shape is compared with it. A world without shapes gives an empty
  // list.
  std::vector<std::string> blocks;
  for (std::size_t at = world.find("Transform {"); at != std::string::npos;) {
    std::size_t next = world.find("Transform {", at + 1);
    blocks.push_back(world.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  if (sorted) std::sort(blocks.begin(), blocks.end());
  return blocks;
}

TEST(CifReader, EntriesConvertAsTheirPdbFiles) {
  struct Case {
    const char* entry;
    bool sameOrder;  // 1LCD's PDB file lists the waters in another order
  };
  int compared = 0;
  // 2XHE has to give the same world character for character; 1LCD the same shapes in any order and
  // the same text before the first one.
  for (const Case& c : {Case{"1LCD", false}, Case{"2XHE", true}}) {
    SCOPED_TRACE(c.entry);
    testing::RealPdbFiles files = testing::realPdbFiles({std::string(c.entry) + ".cif.gz", std::string(c.entry) + ".pdb.gz"});
    if (files.found.size() != 2) {
      std::cout << "not compared: " << files.missing << '\n';
      continue;
    }
    // This relies on found keeping the order asked for, the mmCIF file first.
    const std::string cif = files.found[0], pdb = files.found[1];
    ++compared;
    Conversion fromCif = convertSpacefill(cif), fromPdb = convertSpacefill(pdb);
    EXPECT_EQ(fromCif.console, fromPdb.console);
    EXPECT_EQ(fromCif.table, fromPdb.table);
    if (c.sameOrder) {
      // EXPECT_TRUE on the comparison, unlike EXPECT_EQ, does not print both worlds when they
      // differ.
      EXPECT_TRUE(fromCif.world == fromPdb.world);
    }
    EXPECT_TRUE(shapes(fromCif.world, true) == shapes(fromPdb.world, true));
    EXPECT_EQ(fromCif.world.substr(0, fromCif.world.find("Transform {")),
              fromPdb.world.substr(0, fromPdb.world.find("Transform {")));
  }
  // Reports a skip when nothing was compared, which would otherwise count as a pass.
  if (compared == 0) GTEST_SKIP() << "no entry has both its files";
}

}  // namespace
}  // namespace molworld
