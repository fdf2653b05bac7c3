#pragma once
// The part of a PDB text that loading uses, read from its source in one go:
// the atom records before the first stop line and the CONECT records.
// Nothing else is kept, so a file of one endless line, or a trajectory of
// many models, takes the memory of its first model only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "molecule/line_source.h"

namespace molworld {

// Pieces of text kept in the order they were added.
class RecordList {
 public:
  void add(std::string_view record);
  std::size_t size() const { return ends_.size(); }
  std::string_view operator[](std::size_t i) const;

 private:
  std::string text_;
  std::vector<std::size_t> ends_;
};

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

 private:
  bool namesAtomRead(std::string_view conect) const;

  RecordList atoms_;
  RecordList conects_;
};

}  // namespace molworld
