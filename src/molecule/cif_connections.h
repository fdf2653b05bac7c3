#pragma once
// The _struct_conn rows: the bond group a connection type fills, and the
// first-model atoms its two partners name. Kept to C++17, as cif_row.h.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "molecule/cif_row.h"

namespace molworld::cif {

// How a _struct_conn partner names its atom, as one text: by label_asym_id,
// label_seq_id and label_atom_id, or where label_seq_id is '.' by
// label_asym_id, auth_seq_id, insertion code and label_atom_id; and, where
// the row gives one, by label_alt_id.
struct Partner {
  std::string key;
};

struct Connection {
  BondKind group;
  Partner first, second;
};

// The partner of a _struct_conn row whose columns start at base (kPartner1
// or kPartner2).
Partner partnerOf(const Row& row, int base);

// The bond group of a connection type; false for the types left out
// (mismat, modres and any other).
bool groupOf(std::string_view type, BondKind& group);

// The names of the first-model atoms, in file order, kept together.
class Identities {
 public:
  void add(const Row& row);
  std::size_t size() const { return ends_.size(); }
  // The six name parts of atom i.
  std::array<std::string_view, 6> operator[](std::size_t i) const;

 private:
  std::string text_;
  std::vector<std::size_t> ends_;
};

// The first atom, in file order, that each partner names; -1 for none.
std::unordered_map<std::string, std::int32_t> findPartners(const std::vector<Connection>& connections,
                                                           const Identities& atoms);

}  // namespace molworld::cif
