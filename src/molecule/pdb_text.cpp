#include "molecule/pdb_text.h"

#include <limits>

#include "molecule/pdb_columns.h"

namespace molworld {

void RecordList::add(std::string_view record) {
  text_.append(record);
  ends_.push_back(text_.size());
}

std::string_view RecordList::operator[](std::size_t i) const {
  std::size_t begin = i == 0 ? 0 : ends_[i - 1];
  return std::string_view(text_).substr(begin, ends_[i] - begin);
}

// A CONECT record names its own atom by its place in the table, which is
// complete after the stop line: a record that names none there would be
// passed over anyway.
bool PdbText::namesAtomRead(std::string_view conect) const {
  int own = integerField(conect, kConectOwnSerial);
  return own >= 1 && std::size_t(own) <= atoms_.size();
}

bool PdbText::read(LineSource& source) {
  constexpr std::size_t kMostAtoms = std::numeric_limits<std::int32_t>::max();
  bool stopped = false;
  for (std::string_view line; source.next(line);) {
    RecordKind kind = classify(line);
    if (stopped) {
      if (kind == RecordKind::Conect && namesAtomRead(line)) conects_.add(line);
    } else if (kind == RecordKind::Stop) {
      stopped = true;
      if (atoms_.size() == 0) break;
    } else if (kind == RecordKind::Atom) {
      if (atoms_.size() < kMostAtoms) atoms_.add(line);
    } else if (kind == RecordKind::Conect) {
      conects_.add(line);
    }
  }
  return !source.failed();
}

}  // namespace molworld
