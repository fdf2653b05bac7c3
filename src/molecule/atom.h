#pragma once
// One atom of the table, with its bond slots inline.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace molworld {

// Group numbers of an atom's bond slots.
enum BondKind : int {
  Inferred = 0,      // from the distance test
  Covalent = 1,      // CONECT bonded atoms
  HydrogenBond = 2,  // CONECT hydrogen-bonded atoms
  SaltBridge = 3,    // CONECT salt-bridged atoms
  Spare = 4,         // filled only by the wireframe writer
};

constexpr int kBondGroups = 5;
constexpr int kBondSlots = 8;
constexpr std::int32_t kEmptySlot = -1;
// The serial of an atom whose record gives none that can be read.
constexpr std::int32_t kNoSerial = std::numeric_limits<std::int32_t>::min();

// A short text kept inline: up to N characters, the rest NUL. A longer text
// keeps its first N.
template <std::size_t N>
struct FixedText {
  char text[N] = {};

  std::string_view view() const {
    std::size_t size = 0;
    while (size < N && text[size] != '\0') ++size;
    return {text, size};
  }
  void assign(std::string_view value) {
    for (std::size_t i = 0; i < N; ++i) text[i] = i < value.size() ? value[i] : '\0';
  }
};

// What the file says of one atom. The texts are kept without the blanks
// that pad them in PDB columns.
struct Atom {
  float x = 0, y = 0, z = 0;
  float bFactor = 0;                // PDB columns 61-66, mmCIF B_iso_or_equiv
  std::int32_t serial = kNoSerial;  // PDB columns 7-11 (hybrid-36 past 99,999), mmCIF id
  std::int32_t residueNumber = 0;   // PDB columns 23-26, mmCIF auth_seq_id
  FixedText<4> name;                // PDB columns 13-16, mmCIF auth_atom_id: "CA", "HG12"
  FixedText<5> residueName;         // PDB columns 18-21, mmCIF auth_comp_id: "ALA", "TIP3"
  FixedText<4> chain;               // PDB column 22, mmCIF auth_asym_id
  char insertionCode = ' ';         // PDB column 27, mmCIF pdbx_PDB_ins_code
  // PDB column 17: ' ' for an atom of every conformer, else the one it
  // belongs to. Two atoms of different conformers never bond by distance.
  char altLoc = ' ';
  // The element letter the six classic elements are drawn by: C, N, O, H, P
  // or S, or any other character, which draws as no element (see element.h).
  char letter = '\0';
  std::uint8_t atomicNumber = 0;  // 1-118; 0 where the file names no element
  bool hetatm = false;            // a HETATM record (mmCIF group_PDB)
  // Partner indices in the atom table, kEmptySlot where none; filled from slot 0.
  std::int32_t bonds[kBondGroups][kBondSlots];

  Atom() {
    for (auto& group : bonds)
      for (auto& slot : group) slot = kEmptySlot;
  }

  // The element letter.
  char element() const { return letter; }

  // True when the group has an empty slot left.
  bool hasFreeSlot(BondKind group) const {
    for (std::int32_t slot : bonds[group])
      if (slot == kEmptySlot) return true;
    return false;
  }

  // Stores partner in the group's first empty slot; false (and nothing
  // stored) when the group is full.
  bool addBond(BondKind group, std::int32_t partner) {
    for (std::int32_t& slot : bonds[group]) {
      if (slot == kEmptySlot) {
        slot = partner;
        return true;
      }
    }
    return false;
  }
};

}  // namespace molworld
