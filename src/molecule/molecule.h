#pragma once
// The atom table of one conversion and its two streams: the PDB input and
// the world being written.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "molecule/atom.h"
#include "molecule/line_source.h"
#include "output/output_sink.h"

namespace molworld {

class Molecule {
 public:
  Molecule() = default;
  Molecule(const Molecule&) = delete;
  Molecule& operator=(const Molecule&) = delete;
  // Releases the table, then closes the input, then the output.
  ~Molecule();

  // Opens the PDB file (plain or gzip); status -4 when it cannot be opened.
  void openInput(const std::string& path);
  // Takes an already open source (in-memory text, for instance).
  void openInput(std::unique_ptr<LineSource> source);
  // Opens the world file with a zlib mode ("w9"); status -5 when it cannot
  // be opened, and writes are then dropped.
  void openOutput(const std::string& path, const char* mode);
  // Takes an already open sink.
  void openOutput(std::unique_ptr<OutputSink> sink);

  // Counts the atom records before the first stop line.
  std::int32_t countAtoms();
  // Creates the table of count atoms with every bond slot empty; negative
  // when the memory for it cannot be had (and then there is no table).
  int allocateAtoms(std::int32_t count);
  // Fills the table from the atom records and widens the bounding box;
  // never fills more records than the table holds. Returns 0.
  int readAtoms();
  // Fills bond groups 0 to 3 from distances and CONECT records; never
  // changes group 4, the table's size or the status.
  void findBonds();
  // Stores at most one bond: the partner serial of the CONECT line in the
  // four characters at offset, for the atom of index own, in the given group
  // of the lower-index atom. Blank, out-of-range and cut-off fields and full
  // groups store nothing.
  void addConectBond(BondKind group, std::string_view line, std::size_t offset, std::int32_t own);

  std::int32_t atomCount = 0;
  // The bounding box; it starts at the origin and only widens. No minimum z.
  float maxX = 0, maxY = 0, maxZ = 0, minX = 0, minY = 0;
  std::unique_ptr<Atom[]> atoms;
  std::unique_ptr<OutputSink> output = std::make_unique<NullSink>();
  std::int32_t status = 0;
  std::unique_ptr<LineSource> input;

 private:
  void readAtomRecord(std::string_view line, Atom& atom);
  void widenBox(const Atom& atom);
  void readConectRecords();
  void readConectRecord(std::string_view line);
};

}  // namespace molworld
