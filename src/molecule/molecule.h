#pragma once
// The atom table of one conversion and its two streams: the structure file
// read (PDB or mmCIF) and the world being written.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "molecule/atom.h"
#include "molecule/bounding_box.h"
#include "molecule/cif_reader.h"
#include "molecule/line_source.h"
#include "molecule/pdb_text.h"
#include "molecule/secondary_structure.h"
#include "output/output_sink.h"

namespace molworld {

// Why the input could not be read.
enum class InputResult { Read, Malformed, Unreadable, NoMemory };

class Molecule {
 public:
  Molecule() = default;
  Molecule(const Molecule&) = delete;
  Molecule& operator=(const Molecule&) = delete;
  // Releases the table, then closes the input, then the output.
  ~Molecule();

  // Opens the structure file (PDB or mmCIF, plain or gzip); status -4 when
  // it cannot be opened or is no regular file.
  void openInput(const std::string& path);
  // Takes an already open source (in-memory text, for instance).
  void openInput(std::unique_ptr<LineSource> source);
  // Opens the world file with a zlib mode ("w9"); status -5 when it cannot
  // be opened, and writes are then dropped.
  void openOutput(const std::string& path, const char* mode);
  // Takes an already open sink.
  void openOutput(std::unique_ptr<OutputSink> sink);

  // Reads the input once, from its start, keeping what the passes below
  // use: of a PDB text its atom and CONECT records, of an mmCIF file (known
  // by its content, never by its name) the atoms of its first model and
  // its listed bonds. Later calls read nothing and give the same result.
  // Malformed for mmCIF that cannot be parsed or whose atoms cannot be read,
  // and for mmCIF items without a data_ block header; Unreadable on a read
  // error; NoMemory when what is kept does not fit (then nothing is kept).
  InputResult readInput();
  // Why readInput found the input malformed, in a sentence for the console
  // ("_atom_site row 12 (id 12): Cartn_x nan is no finite number"); empty
  // where it has nothing to add to the result message.
  const std::string& refusal() const { return refusal_; }
  // Counts the atom records before the first stop line (the atoms of the
  // first model of an mmCIF file); reads the input first if that is not
  // done yet.
  std::int32_t countAtoms();
  // Creates the table of count atoms with every bond slot empty; negative
  // when the memory for it cannot be had (and then there is no table).
  int allocateAtoms(std::int32_t count);
  // Fills the table from the atom records, widens the bounding box and
  // keeps the file's secondary structure; never fills more records than the
  // table holds. Returns 0.
  int readAtoms();
  // Fills bond groups 0 to 3 from distances and CONECT records (the
  // _struct_conn rows of an mmCIF file); never changes group 4, the table's
  // size or the status.
  void findBonds();
  // Stores at most one bond: the partner named by the serial number in the
  // five columns of the CONECT line from offset, for the atom of index own,
  // in the given group of the lower-index atom. A serial that names no atom
  // of the table (where two carry it, the first is named), a field cut off
  // by the line's end and a full group store nothing.
  void addConectBond(BondKind group, std::string_view line, std::size_t offset, std::int32_t own);
  // Stores the bond as a CONECT field of own naming partner: in the group
  // of the lower-index atom, nothing when own's group is full or an index
  // lies outside the table.
  void addListedBond(BondKind group, std::int32_t own, std::int32_t partner);

  std::int32_t atomCount = 0;
  // The bounding box; it starts at the origin and only widens.
  float maxX = 0, maxY = 0, maxZ = 0, minX = 0, minY = 0, minZ = 0;
  BoundingBox box() const { return {minX, maxX, minY, maxY, minZ, maxZ}; }
  std::unique_ptr<Atom[]> atoms;
  // The helices and strands the file states, in file order; nothing checks
  // that their residues exist.
  std::vector<SecondaryRange> secondaryStructure;
  std::unique_ptr<OutputSink> output = std::make_unique<NullSink>();
  std::int32_t status = 0;
  std::unique_ptr<LineSource> input;

 private:
  InputResult readOnce();
  void readAtomRecord(std::string_view line, Atom& atom);
  void readSecondaryRecords();
  void widenBox(const Atom& atom);
  void readConectRecords();
  void readConectRecord(std::string_view line);

  // What the passes read, filled by readInput.
  bool inputRead_ = false;
  InputResult inputResult_ = InputResult::Read;
  std::string refusal_;
  bool cif_ = false;
  PdbText pdbText_;
  CifStructure cifStructure_;
};

}  // namespace molworld
