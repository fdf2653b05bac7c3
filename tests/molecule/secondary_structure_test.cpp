// The secondary structure read from PDB HELIX and SHEET records and from
// mmCIF _struct_conf and _struct_sheet_range rows.
#include "molecule/secondary_structure.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "driver/converter.h"
#include "support/load_text.h"
#include "support/real_files.h"
#include "support/test_support.h"

namespace molworld {
namespace {

using testing::load;

// "H1 A 3 ' ' - A 18 ' '" for a helix of class 1, "S A 51 ' ' - A 56 ' '"
// for a strand, one range a line.
std::string ranges(const Molecule& m) {
  std::ostringstream text;
  for (const SecondaryRange& r : m.secondaryStructure) {
    text << (r.kind == SecondaryKind::Helix ? "H" + std::to_string(r.helixClass) : std::string("S"));
    for (const ResidueId* residue : {&r.first, &r.last})
      text << (residue == &r.last ? " -" : "") << ' ' << residue->chain.view() << ' ' << residue->number
           << " '" << residue->insertionCode << "'";
    text << '\n';
  }
  return text.str();
}

TEST(SecondaryStructure, PdbRecords) {
  const std::string text =
      "HELIX    1  H1 ILE A   23  GLU A   34  1                                  12    \n"
      "HELIX    2  H2 LEU B   56A TYR B   59B 5                                   4    \n"
      "SHEET    1 BET 5 GLY A  10  VAL A  17  0                                        \n"
      "SHEET    2 BET 5 MET C  -1X THR C   7 -1                                        \n"
      "HELIX    3  H3 ALA A    1  ALA A    4\n"  // cut short after the last residue
      "HELIX    4  H4 ALA A    1  ALA A    4 99\n" +
      testing::atomLine(" CA ", 0, 0, 0) + "END \nHELIX    5  H5 ALA A    1  ALA A    4  1\n";
  testing::Loaded loaded = load(text);
  ASSERT_EQ(loaded.status, 0);
  EXPECT_EQ(ranges(loaded.molecule()),
            "H1 A 23 ' ' - A 34 ' '\n"
            "H5 B 56 'A' - B 59 'B'\n"
            "S A 10 ' ' - A 17 ' '\n"
            "S C -1 'X' - C 7 ' '\n"
            "H0 A 1 ' ' - A 4 ' '\n"    // no class given
            "H0 A 1 ' ' - A 4 ' '\n");  // none of the ten; after the stop line nothing is read
}

TEST(SecondaryStructure, CifRows) {
  const std::string text =
      "data_x\n"
      "loop_\n_struct_conf.conf_type_id\n_struct_conf.beg_label_asym_id\n_struct_conf.beg_label_seq_id\n"
      "_struct_conf.pdbx_beg_PDB_ins_code\n_struct_conf.end_label_asym_id\n_struct_conf.end_label_seq_id\n"
      "_struct_conf.pdbx_end_PDB_ins_code\n_struct_conf.beg_auth_asym_id\n_struct_conf.beg_auth_seq_id\n"
      "_struct_conf.end_auth_asym_id\n_struct_conf.end_auth_seq_id\n_struct_conf.pdbx_PDB_helix_class\n"
      "HELX_P A 3 ? A 17 ? B 2 B 16 1\n"        // the author's chain and numbers first
      "TURN_P A 20 ? A 22 ? B 19 B 21 ?\n"      // a turn is no helix
      "HELX_RH_3T_P A 30 A A 33 ? ? ? ? ? 5\n"  // without them, the label's
      "loop_\n_struct_sheet_range.sheet_id\n_struct_sheet_range.beg_auth_asym_id\n"
      "_struct_sheet_range.beg_auth_seq_id\n_struct_sheet_range.end_auth_asym_id\n"
      "_struct_sheet_range.end_auth_seq_id\n"
      "AA B 51 B 56\n"
      "loop_\n_atom_site.type_symbol\n_atom_site.Cartn_x\n_atom_site.Cartn_y\n_atom_site.Cartn_z\nC 0 0 0\n";
  testing::Loaded loaded = load(text);
  ASSERT_EQ(loaded.status, 0);
  EXPECT_EQ(ranges(loaded.molecule()),
            "H1 B 2 ' ' - B 16 ' '\n"
            "H5 A 30 'A' - A 33 ' '\n"
            "S B 51 ' ' - B 56 ' '\n");
}

testing::Converted loadedFile(const std::string& name) { return testing::convertToText(name, 0); }

TEST(SecondaryStructure, RealFiles) {
  // The PDB and mmCIF files of one entry state the same helices and strands.
  testing::Converted pdb = loadedFile(testing::realPdbFile("2XHE.pdb.gz"));
  testing::Converted cif = loadedFile(testing::realPdbFile("2XHE.cif.gz"));
  EXPECT_EQ(pdb.converter->molecule->secondaryStructure.size(), 49u);
  EXPECT_EQ(ranges(*cif.converter->molecule), ranges(*pdb.converter->molecule));
  // Every mmCIF file with _struct_conf rows has helices.
  for (const char* name : {"1A7G.cif.gz", "2OFG.cif.gz", "3JQH.cif.gz", "4CUP.cif.gz", "4ZHL.cif.gz"}) {
    SCOPED_TRACE(name);
    EXPECT_GT(loadedFile(testing::realPdbFile(name)).converter->molecule->secondaryStructure.size(), 0u);
  }
  std::string hhb = testing::realPdbFile("4hhb.pdb");
  if (hhb.empty()) {
    std::cout << "not checked: " << testing::noRealPdbFile("4hhb.pdb") << '\n';
    return;
  }
  testing::Converted loaded = loadedFile(hhb);
  const Molecule& hemoglobin = *loaded.converter->molecule;
  ASSERT_EQ(hemoglobin.secondaryStructure.size(), 32u);  // its 32 HELIX records, no SHEET
  EXPECT_EQ(ranges(hemoglobin).substr(0, 45), "H1 A 3 ' ' - A 18 ' '\nH1 A 20 ' ' - A 35 ' '\n");
}

}  // namespace
}  // namespace molworld
