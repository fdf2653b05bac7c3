// Bonds from distances and from CONECT records (or the _struct_conn rows of
// an mmCIF file).
#include <span>

#include "molecule/distance_bonds.h"
#include "molecule/molecule.h"
#include "molecule/pdb_columns.h"

namespace molworld {

void Molecule::findBonds() {
  if (atomCount <= 0 || !atoms) return;
  inferBonds(std::span<Atom>(atoms.get(), std::size_t(atomCount)));
  if (cif_) {
    for (const ListedBond& bond : cifStructure_.bonds) addListedBond(bond.group, bond.own, bond.partner);
  } else {
    readConectRecords();
  }
}

// The records of the whole input: stop lines end the atom records but not
// these, so records after END or ENDMDL count too.
void Molecule::readConectRecords() {
  pdbText_.conectRecords().forEach([this](std::string_view line) { readConectRecord(line); });
}

// A CONECT serial number names the atom record that carries it: TER
// records take serial numbers too, so the position of an atom in the table
// is no guide.
void Molecule::readConectRecord(std::string_view line) {
  std::int32_t own = pdbText_.atomIndex(serialField(line, kConectOwnSerial));
  if (own < 0 || own >= atomCount) return;
  for (Column column : kConectBonded) addConectBond(Covalent, line, column.start, own);
  for (Column column : kConectHydrogenBonded) addConectBond(HydrogenBond, line, column.start, own);
  for (Column column : kConectSaltBridged) addConectBond(SaltBridge, line, column.start, own);
}

// No duplicate test: a bond listed from both of its atoms, as PDB files
// usually list them, is stored twice.
void Molecule::addConectBond(BondKind group, std::string_view line, std::size_t offset, std::int32_t own) {
  if (line.size() < offset + kSerialWidth) return;
  addListedBond(group, own, pdbText_.atomIndex(serialField(line, Column{offset, kSerialWidth})));
}

// The group of own decides whether the bond is kept, even where it is stored
// in the partner's.
void Molecule::addListedBond(BondKind group, std::int32_t own, std::int32_t partner) {
  if (group < Covalent || group > SaltBridge || own < 0 || own >= atomCount || partner < 0 ||
      partner >= atomCount || !atoms[own].hasFreeSlot(group))
    return;
  if (partner > own)
    atoms[own].addBond(group, partner);
  else
    atoms[partner].addBond(group, own);  // dropped when that group is full
}

}  // namespace molworld
