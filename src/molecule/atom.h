#pragma once
// One atom of the table, with its bond slots inline.
#include <cstdint>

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

struct Atom {
  std::int32_t residueNumber = 0;
  char name[2] = {0, 0};         // PDB columns 13-14, not terminated
  char residueName[2] = {0, 0};  // PDB columns 18-19, not terminated
  // PDB column 17: ' ' for an atom of every conformer, else the one it
  // belongs to. Two atoms of different conformers never bond by distance.
  char altLoc = ' ';
  float x = 0, y = 0, z = 0;
  // Partner indices in the atom table, kEmptySlot where none; filled from slot 0.
  std::int32_t bonds[kBondGroups][kBondSlots];

  Atom() {
    for (auto& group : bonds)
      for (auto& slot : group) slot = kEmptySlot;
  }

  // The element letter: column 14, the second character of the name.
  char element() const { return name[1]; }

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
