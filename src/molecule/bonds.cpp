// Bonds from distances and from CONECT records.
#include <span>

#include "molecule/distance_bonds.h"
#include "molecule/molecule.h"
#include "molecule/pdb_columns.h"

namespace molworld {

void Molecule::findBonds() {
  if (atomCount <= 0 || !atoms) return;
  inferBonds(std::span<Atom>(atoms.get(), std::size_t(atomCount)));
  readConectRecords();
}

// The whole input: stop lines end the atom passes but not this one, so
// records after END or ENDMDL count too.
void Molecule::readConectRecords() {
  if (!input) return;
  input->rewind();
  for (std::string_view line; input->next(line);)
    if (classify(line) == RecordKind::Conect) readConectRecord(line);
}

// A CONECT serial number is taken as the position of the atom in the table
// (serial n is the n-th atom record), whatever serials the atom records carry.
void Molecule::readConectRecord(std::string_view line) {
  std::int32_t own = integerField(line, kConectOwnSerial) - 1;
  if (own < 0 || own >= atomCount) return;
  for (Column column : kConectBonded) addConectBond(Covalent, line, column.start, own);
  for (Column column : kConectHydrogenBonded) addConectBond(HydrogenBond, line, column.start, own);
  for (Column column : kConectSaltBridged) addConectBond(SaltBridge, line, column.start, own);
}

// No duplicate test: a bond listed from both of its atoms, as PDB files
// usually list them, is stored twice.
void Molecule::addConectBond(BondKind group, std::string_view line, std::size_t offset, std::int32_t own) {
  if (group < Covalent || group > SaltBridge || own < 0 || own >= atomCount) return;
  std::int32_t partner = integerField(line, Column{offset, kSerialWidth}) - 1;
  if (!atoms[own].hasFreeSlot(group) || partner < 0 || line.size() < offset + kSerialWidth ||
      partner >= atomCount)
    return;
  if (partner > own)
    atoms[own].addBond(group, partner);
  else
    atoms[partner].addBond(group, own);  // dropped when that group is full
}

}  // namespace molworld
