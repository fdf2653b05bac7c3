// The counting and reading passes over the ATOM and HETATM records.
#include <cmath>
#include <limits>

#include "molecule/molecule.h"
#include "molecule/pdb_columns.h"

namespace molworld {

std::int32_t Molecule::countAtoms() {
  std::int32_t count = 0;
  input->rewind();
  for (std::string_view line; input->next(line);) {
    RecordKind kind = classify(line);
    if (kind == RecordKind::Stop) break;
    if (kind == RecordKind::Atom && count < std::numeric_limits<std::int32_t>::max()) ++count;
  }
  return count;
}

int Molecule::readAtoms() {
  std::int32_t filled = 0;
  input->rewind();
  for (std::string_view line; filled < atomCount && input->next(line);) {
    RecordKind kind = classify(line);
    if (kind == RecordKind::Stop) break;
    if (kind != RecordKind::Atom) continue;
    readAtomRecord(line, atoms[filled]);
    widenBox(atoms[filled]);
    ++filled;
  }
  return 0;
}

namespace {

// A coordinate that is no finite single-precision number ("nan", "inf", 1e39)
// is malformed and reads as 0: written out, it would make the whole world
// unreadable to a browser.
float coordinate(double value) {
  float stored = static_cast<float>(value);
  return std::isfinite(stored) ? stored : 0.0f;
}

}  // namespace

void Molecule::readAtomRecord(std::string_view line, Atom& atom) {
  atom.x = coordinate(realField(line, kX));
  atom.y = coordinate(realField(line, kY));
  atom.z = coordinate(realField(line, kZ));
  // A column past the end of the line reads as the character of code 0.
  for (std::size_t i = 0; i < 2; ++i) {
    std::string_view name = field(line, kAtomName);
    std::string_view residue = field(line, kResidueName);
    atom.name[i] = i < name.size() ? name[i] : '\0';
    atom.residueName[i] = i < residue.size() ? residue[i] : '\0';
  }
  atom.residueNumber = integerField(line, kResidueNumber);
}

// Strict comparisons: equal values leave the box as it is.
void Molecule::widenBox(const Atom& atom) {
  if (atom.x > maxX) maxX = atom.x;
  if (atom.x < minX) minX = atom.x;
  if (atom.y > maxY) maxY = atom.y;
  if (atom.y < minY) minY = atom.y;
  if (atom.z > maxZ) maxZ = atom.z;
}

}  // namespace molworld
