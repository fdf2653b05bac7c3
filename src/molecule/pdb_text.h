#pragma once
// The part of a PDB text that loading uses, read from its source in one go:
// the atom, HELIX and SHEET records before the first stop line and the CONECT
// records.
// Nothing else is kept, so a file of one endless line, or a trajectory of
// many models, takes the memory of its first model only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "molecule/line_source.h"
#include "molecule/serial_index.h"

namespace molworld {

// Pieces of text of at most 255 characters, kept in the order they were
// added, in blocks that never move: keeping a piece costs one copy, however
// many there are.
class RecordList {
 public:
  void add(std::string_view record);
  std::size_t size() const { return count_; }
  // Calls visit with each piece in order.
  template <typename Visit>
  void forEach(Visit visit) const;

 private:
  static constexpr std::size_t kBlockSize = 1 << 20;
  // Each piece is its length in one byte, then its text.
  std::vector<std::unique_ptr<unsigned char[]>> blocks_;
  std::vector<std::size_t> used_;
  std::size_t count_ = 0;
};

template <typename Visit>
void RecordList::forEach(Visit visit) const {
  for (std::size_t b = 0; b < blocks_.size(); ++b) {
    const unsigned char* block = blocks_[b].get();
    for (std::size_t at = 0; at < used_[b]; at += 1 + block[at])
      visit(std::string_view(reinterpret_cast<const char*>(block + at + 1), block[at]));
  }
}

class PdbText {
 public:
  // Reads source to its end, or only to the first stop line when no atom
  // record comes before it (then nothing after it can count). Keeps every
  // atom record before the first stop line (at most 2^31 - 1 of them) and
  // every CONECT record, except those after the stop line whose own serial
  // names no atom read. False on a read error.
  bool read(LineSource& source);

  // The atom records before the first stop line, in file order.
  const RecordList& atomRecords() const { return atoms_; }
  // The CONECT records kept, in file order.
  const RecordList& conectRecords() const { return conects_; }
  // The HELIX and SHEET records before the first stop line, in file order.
  const RecordList& secondaryRecords() const { return secondary_; }
  // The index of the first atom record before the stop line whose serial
  // number (columns 7-11) is serial; -1 for none.
  std::int32_t atomIndex(std::int32_t serial);
  // True when a line read is an mmCIF _atom_site item (in any case, after
  // blanks): mmCIF text without its data_ block header, whose rows "ATOM 1
  // N ..." would otherwise read as atom records.
  bool holdsAtomSiteItems() const { return atomSiteItems_; }

 private:
  bool namesAtomRead(std::string_view conect);

  RecordList atoms_;
  RecordList conects_;
  RecordList secondary_;
  bool atomSiteItems_ = false;
  // Made on first use, once all atom records are read.
  SerialIndex serials_;
  bool serialsMade_ = false;
};

}  // namespace molworld
