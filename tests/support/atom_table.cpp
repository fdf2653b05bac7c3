/*
 * Writes a molecule's atoms and bonds as text that tests can compare as strings, and builds single
 * atoms for them to work on. Both tables walk the atoms by index up to atomCount and begin a line
 * with that index. They treat empty bond slots differently: atomTable drops them wherever they
 * stand, while bondTable drops the trailing ones and prints a gap between filled slots.
 */
#include "support/atom_table.h"

#include <cstdio>
#include <sstream>

#include "molecule/element.h"

namespace molworld::testing {
namespace {

std::string printable(const char* text, std::size_t size) {
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    // The cast keeps bytes from 0x80 up positive; a negative char would be widened and print as
    // more than two hex digits.
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      out += escaped;
    }
  }
  return out;
}

}  // namespace

Atom atomWithLetter(char letter, float x, float y, float z) {
  Atom atom;
  atom.letter = letter;
  atom.atomicNumber = atomicNumber({}, letter);
  atom.x = x, atom.y = y, atom.z = z;
  return atom;
}

std::string atomTable(const Molecule& molecule, WithBonds bonds, WithSerial serial) {
  std::ostringstream table;
  for (std::int32_t i = 0; i < molecule.atomCount; ++i) {
    const Atom& a = molecule.atoms[i];
    char numbers[128];
    // %a loses no bits, so two tables match only where the values themselves match.
    std::snprintf(numbers, sizeof numbers, "%a %a %a %a", double(a.bFactor), double(a.x), double(a.y),
                  double(a.z));
    std::string_view name = a.name.view(), residue = a.residueName.view(), chain = a.chain.view();
    table << i << " [" << printable(&a.letter, 1) << "] " << int(a.atomicNumber) << " ["
          << printable(name.data(), name.size()) << "] [" << printable(residue.data(), residue.size()) << "] "
          << a.residueNumber << " [" << printable(&a.insertionCode, 1) << "] ["
          << printable(chain.data(), chain.size()) << "] [" << printable(&a.altLoc, 1) << "] "
          << (a.hetatm ? "HETATM " : "ATOM ") << numbers;
    if (serial == WithSerial::Yes) table << " #" << a.serial;
    int groups = bonds == WithBonds::None ? 0 : bonds == WithBonds::Inferred ? 1 : kBondGroups;
    for (int g = 0; g < groups; ++g) {
      table << " |";
      for (std::int32_t slot : a.bonds[g])
        if (slot != kEmptySlot) table << ' ' << slot;
    }
    table << '\n';
  }
  return table.str();
}

std::string bondTable(const Molecule& molecule) {
  std::ostringstream table;
  for (std::int32_t i = 0; i < molecule.atomCount; ++i) {
    for (int group = 0; group < kBondGroups; ++group) {
      const auto& slots = molecule.atoms[i].bonds[group];
      // Counts back from the end to the last filled slot. Slots 4, -1, 7, -1 give used = 3 and
      // print as "4 -1 7".
      int used = kBondSlots;
      while (used > 0 && slots[used - 1] == kEmptySlot) --used;
      if (used == 0) continue;
      table << i << '.' << group << ':';
      for (int s = 0; s < used; ++s) table << ' ' << slots[s];
      table << '\n';
    }
  }
  return table.str();
}

}  // namespace molworld::testing
