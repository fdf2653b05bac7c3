// The reading pass: the atom records (or the mmCIF atoms) into the table.
#include <algorithm>
#include <cmath>

#include "molecule/element.h"
#include "molecule/molecule.h"
#include "molecule/pdb_columns.h"

namespace molworld {

int Molecule::readAtoms() {
  std::int32_t filled = std::min(atomCount, countAtoms());
  std::int32_t k = 0;
  if (cif_) {
    for (; k < filled; ++k) atoms[k] = cifStructure_.atoms[std::size_t(k)];
    secondaryStructure = cifStructure_.secondary;
  } else {
    pdbText_.atomRecords().forEach([&](std::string_view line) {
      if (k < filled) readAtomRecord(line, atoms[k++]);
    });
    readSecondaryRecords();
  }
  for (k = 0; k < filled; ++k) widenBox(atoms[k]);
  return 0;
}

namespace {

// A coordinate (or B-factor) that is no finite single-precision number
// ("nan", "inf", 1e39) is malformed and reads as 0: written out, it would
// make the whole world unreadable to a browser.
float coordinate(double value) {
  float stored = static_cast<float>(value);
  return std::isfinite(stored) ? stored : 0.0f;
}

// Column 17; blank where the line ends before it.
char altLoc(std::string_view line) {
  std::string_view column = field(line, kAltLoc);
  return column.empty() || column[0] == '\n' || column[0] == '\r' ? ' ' : column[0];
}

// Column 14: the character of code 0 where the line ends before it.
char column14(std::string_view line) { return kColumn14 < line.size() ? line[kColumn14] : '\0'; }

}  // namespace

void Molecule::readAtomRecord(std::string_view line, Atom& atom) {
  atom.x = coordinate(realField(line, kX));
  atom.y = coordinate(realField(line, kY));
  atom.z = coordinate(realField(line, kZ));
  std::string_view symbol = field(line, kElementSymbol);
  atom.letter = elementLetter(symbol, column14(line));
  atom.atomicNumber = atomicNumber(symbol, column14(line));
  atom.serial = serialField(line, kSerial);
  atom.name.assign(trimmedField(line, kAtomName));
  atom.residueName.assign(trimmedField(line, kResidueName));
  atom.chain.assign(trimmedField(line, kChain));
  atom.residueNumber = integerField(line, kResidueNumber);
  std::string_view insertion = trimmedField(line, kInsertionCode);
  atom.insertionCode = insertion.empty() ? ' ' : insertion[0];
  atom.altLoc = altLoc(line);
  atom.bFactor = coordinate(realField(line, kBFactor));
  atom.hetatm = line.starts_with("HETATM");
}

namespace {

ResidueId residueOf(std::string_view line, const ResidueColumns& columns) {
  ResidueId residue;
  residue.chain.assign(trimmedField(line, columns.chain));
  residue.number = integerField(line, columns.number);
  std::string_view insertion = trimmedField(line, columns.insertion);
  residue.insertionCode = insertion.empty() ? ' ' : insertion[0];
  return residue;
}

// A helix class outside 1-10 (the classes PDB records define) is none.
std::uint8_t helixClass(std::string_view line) {
  int value = integerField(line, kHelixClass);
  return value >= 1 && value <= 10 ? static_cast<std::uint8_t>(value) : 0;
}

SecondaryRange secondaryRecord(std::string_view line) {
  SecondaryRange range;
  if (classify(line) == RecordKind::Helix) {
    range.helixClass = helixClass(line);
    range.first = residueOf(line, kHelixFirst);
    range.last = residueOf(line, kHelixLast);
  } else {
    range.kind = SecondaryKind::Strand;
    range.first = residueOf(line, kStrandFirst);
    range.last = residueOf(line, kStrandLast);
  }
  return range;
}

}  // namespace

void Molecule::readSecondaryRecords() {
  secondaryStructure.clear();
  secondaryStructure.reserve(pdbText_.secondaryRecords().size());
  pdbText_.secondaryRecords().forEach(
      [this](std::string_view line) { secondaryStructure.push_back(secondaryRecord(line)); });
}

// Strict comparisons: equal values leave the box as it is.
void Molecule::widenBox(const Atom& atom) {
  if (atom.x > maxX) maxX = atom.x;
  if (atom.x < minX) minX = atom.x;
  if (atom.y > maxY) maxY = atom.y;
  if (atom.y < minY) minY = atom.y;
  if (atom.z > maxZ) maxZ = atom.z;
  if (atom.z < minZ) minZ = atom.z;
}

}  // namespace molworld
