#pragma once
// mmCIF (PDBx) input: the atoms of the first model as the PDB reader gives
// them for the PDB file of the same entry, the _struct_conn rows as the
// bonds that CONECT records would list, and the secondary structure.
#include <cstdint>
#include <string>
#include <vector>

#include "molecule/atom.h"
#include "molecule/line_source.h"
#include "molecule/secondary_structure.h"

namespace molworld {

// One bond listed by the file: stored as a CONECT field of own naming
// partner would be.
struct ListedBond {
  BondKind group;
  std::int32_t own;
  std::int32_t partner;
};

struct CifStructure {
  // The _atom_site rows of the first model, in file order; no bonds filled.
  std::vector<Atom> atoms;
  // The _struct_conn rows whose two partners were found, in file order.
  std::vector<ListedBond> bonds;
  // The _struct_conf helices, then the _struct_sheet_range strands, each in
  // file order.
  std::vector<SecondaryRange> secondary;
  // Why a text that parses is refused all the same; empty otherwise.
  std::string refusal;
};

enum class CifResult { Read, Malformed, Unreadable };

// True when the text starts as an mmCIF file does: its first line that is
// neither blank nor a '#' comment begins "data_", in any case (CIF keywords
// are). The decision is made on the start of the text alone; a start that
// ends before such a line is no mmCIF.
bool startsAsCif(std::string_view start);

// Reads the rest of source as CIF text into structure. The atoms and bonds
// come from the first data block that holds _atom_site; other blocks and
// save frames are parsed but not used. Malformed when the text is no valid
// CIF (as gemmi's document reader would refuse it: a syntax error, a tag
// without value, a loop with a wrong number of values, a tag, block or frame
// name given twice, or one value longer than 16 MiB), and when the atoms
// cannot be read from it (see atomOf in cif_row.h: the reason is then in
// structure.refusal); Unreadable on a read error. Running out of memory
// throws std::bad_alloc.
CifResult readCif(LineSource& source, CifStructure& structure);

}  // namespace molworld
