/*
 * Sorts the lines of a source in one pass into three lists of records, packed into large blocks,
 * and drops the rest. The first stop line splits the pass: before it records are kept as they
 * come, after it only CONECT records whose own serial is found among the stored atoms. That lookup
 * builds the serial index, which later lookups reuse.
 */
#include "molecule/pdb_text.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

#include "molecule/pdb_columns.h"

namespace molworld {

void RecordList::add(std::string_view record) {
  std::size_t size = std::min<std::size_t>(record.size(), 255);
  // The length byte counts too: an 80-character record takes 81 bytes, so a block holds 12,945 of
  // them and its last 31 bytes stay unused.
  if (blocks_.empty() || used_.back() + 1 + size > kBlockSize) {
    blocks_.emplace_back(new unsigned char[kBlockSize]);
    used_.push_back(0);
  }
  unsigned char* at = blocks_.back().get() + used_.back();
  at[0] = static_cast<unsigned char>(size);
  std::memcpy(at + 1, record.data(), size);
  used_.back() += 1 + size;
  ++count_;
}

std::int32_t PdbText::atomIndex(std::int32_t serial) {
  // The index is built once, so the first call must wait until the last atom is stored; atoms
  // added later would not be found.
  if (!serialsMade_) {
    atoms_.forEach([this](std::string_view record) { serials_.add(serialField(record, kSerial)); });
    serials_.finish();
    serialsMade_ = true;
  }
  return serials_.find(serial);
}

// After the stop line the atoms are all read: a record whose own serial
// names none of them would be passed over anyway.
bool PdbText::namesAtomRead(std::string_view conect) {
  return atomIndex(serialField(conect, kConectOwnSerial)) >= 0;
}

namespace {

bool isAtomSiteItem(std::string_view line) {
  // The closing dot keeps out categories whose names merely begin the same way.
  constexpr std::string_view kCategory = "_atom_site.";
  std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos || line.size() - first < kCategory.size()) return false;
  for (std::size_t i = 0; i < kCategory.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(line[first + i])) != kCategory[i]) return false;
  return true;
}

}  // namespace

bool PdbText::read(LineSource& source) {
  constexpr std::size_t kMostAtoms = std::numeric_limits<std::int32_t>::max();
  bool stopped = false;
  for (std::string_view line; source.next(line);) {
    RecordKind kind = classify(line);
    if (kind == RecordKind::Other && !atomSiteItems_) atomSiteItems_ = isAtomSiteItem(line);
    if (stopped) {
      if (kind == RecordKind::Conect && namesAtomRead(line)) conects_.add(line);
    } else if (kind == RecordKind::Stop) {
      stopped = true;
      if (atoms_.size() == 0) break;
    } else if (kind == RecordKind::Atom) {
      if (atoms_.size() < kMostAtoms) atoms_.add(line);
    } else if (kind == RecordKind::Conect) {
      // Kept unchecked, since its atoms may still follow and a lookup here would build the index
      // too early.
      conects_.add(line);
    } else if (kind == RecordKind::Helix || kind == RecordKind::Sheet) {
      secondary_.add(line);
    }
  }
  return !source.failed();
}

}  // namespace molworld
