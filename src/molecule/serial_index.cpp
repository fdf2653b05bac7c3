#include "molecule/serial_index.h"

#include <algorithm>

#include "molecule/atom.h"

namespace molworld {

void SerialIndex::add(std::int32_t serial) {
  auto index = static_cast<std::int32_t>(entries_.size());
  entries_.emplace_back(serial, index);
}

// Files number their atoms in increasing order, and then the entries are
// sorted already; the sort keeps equal serials in table order either way.
void SerialIndex::finish() {
  auto bySerial = [](const auto& a, const auto& b) { return a.first < b.first; };
  if (!std::is_sorted(entries_.begin(), entries_.end(), bySerial))
    std::stable_sort(entries_.begin(), entries_.end(), bySerial);
}

std::int32_t SerialIndex::find(std::int32_t serial) const {
  if (serial == kNoSerial) return -1;
  auto at = std::lower_bound(entries_.begin(), entries_.end(), serial,
                             [](const auto& entry, std::int32_t s) { return entry.first < s; });
  return at != entries_.end() && at->first == serial ? at->second : -1;
}

}  // namespace molworld
