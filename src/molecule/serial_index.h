#pragma once
// The serial numbers of the atom records, for finding the atom that a
// CONECT record names.
#include <cstdint>
#include <utility>
#include <vector>

namespace molworld {

class SerialIndex {
 public:
  // Adds the atom of the next index (0, 1, 2, ...) with its serial.
  void add(std::int32_t serial);
  // Makes the index ready for find; to be called once, after the last add.
  void finish();
  // The index of the first atom (in table order) that carries serial; -1
  // when none does, and for kNoSerial, which names no atom.
  std::int32_t find(std::int32_t serial) const;

 private:
  // (serial, index), sorted by serial and within one serial by index.
  std::vector<std::pair<std::int32_t, std::int32_t>> entries_;
};

}  // namespace molworld
