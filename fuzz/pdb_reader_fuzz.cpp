// The PDB and mmCIF readers with the bond pass, on any bytes: from memory,
// and from a file through zlib (plain or gzip, whole or broken). Both readings of plain
// text must agree atom for atom, the grid bond search must agree with the
// all-pairs reference, and every stored bond must point into the table.
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "driver/converter.h"
#include "driver/status.h"
#include "fuzz_support.h"
#include "molecule/distance_bonds.h"
#include "molecule/element.h"

namespace molworld::fuzz {
namespace {

// In each group the filled slots come first and the empty ones follow, and a bond sits only with
// its lower atom: one between atoms 3 and 7 is held by atom 3, and finding 3 among the slots of
// atom 7 aborts. Outside the inferred group a slot may name its own atom.
void checkSlots(const Molecule& m) {
  for (std::int32_t i = 0; i < m.atomCount; ++i) {
    for (int group = 0; group < kBondGroups; ++group) {
      const std::int32_t* slots = m.atoms[i].bonds[group];
      bool empty = false;
      for (int s = 0; s < kBondSlots; ++s) {
        if (slots[s] == kEmptySlot) {
          empty = true;
          continue;
        }
        require(!empty, "a gap between filled bond slots");
        require(group != Spare, "a spare slot filled by loading");
        require(slots[s] >= i && slots[s] < m.atomCount, "a bond outside the table");
        require(group != Inferred || slots[s] > i, "an inferred bond to itself or below");
        // Strictly rising order also rules out the same partner twice. The slot before is known to
        // be filled here, since a gap has already aborted above.
        require(group != Inferred || s == 0 || slots[s] > slots[s - 1], "inferred partners out of order");
      }
    }
  }
}

// The box must contain the origin as well as the atoms, so atoms lying between x = 5 and x = 9
// still need minX <= 0.
void checkBox(const Molecule& m) {
  require(m.maxX >= 0 && m.maxY >= 0 && m.maxZ >= 0 && m.minX <= 0 && m.minY <= 0 && m.minZ <= 0,
          "the box lost the origin");
  for (std::int32_t i = 0; i < m.atomCount; ++i) {
    const Atom& a = m.atoms[i];
    // The comparisons are negated so that a NaN coordinate passes: it is neither above nor below a
    // bound, while a.x <= m.maxX would be false and abort.
    require(!(a.x > m.maxX) && !(a.x < m.minX) && !(a.y > m.maxY) && !(a.y < m.minY) && !(a.z > m.maxZ) &&
                !(a.z < m.minZ),
            "an atom outside the box");
    require(a.atomicNumber <= kElementCount, "an element beyond the table");
  }
}

void checkGridAgainstAllPairs(const Molecule& m) {
  std::vector<Atom> copy(m.atoms.get(), m.atoms.get() + m.atomCount);
  // Only the inferred slots are emptied, so the reference pass starts afresh while the other
  // groups stay as loaded. The slots are then compared byte for byte, so the order of the partners
  // has to match too, not just the set.
  for (Atom& a : copy)
    for (std::int32_t& slot : a.bonds[Inferred]) slot = kEmptySlot;
  inferBondsAllPairs(copy);
  for (std::int32_t i = 0; i < m.atomCount; ++i)
    require(std::memcmp(copy[i].bonds[Inferred], m.atoms[i].bonds[Inferred], sizeof copy[i].bonds[0]) == 0,
            "grid bonds differ from all pairs");
}

void checkLoaded(const Converter& c) {
  const Molecule& m = *c.molecule;
  require(c.status == 0 || c.status == kInvalidPdb || c.status == kInputTrouble || c.status == kNoMemory,
          "an unknown loading status");
  // A failed load must leave an empty table, and there is nothing further to check in it.
  if (c.status != 0) {
    require(m.atomCount == 0, "atoms kept after a failed load");
    return;
  }
  require(m.atomCount > 0 && m.atoms != nullptr, "success without atoms");
  checkSlots(m);
  checkBox(m);
  checkGridAgainstAllPairs(m);
}

// Comparing bits lets a NaN equal an identical NaN and tells 0 from -0; == would do the opposite
// in both cases.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameAtom(const Atom& a, const Atom& b) {
  return a.residueNumber == b.residueNumber && a.name.view() == b.name.view() && a.altLoc == b.altLoc &&
         a.residueName.view() == b.residueName.view() && a.chain.view() == b.chain.view() &&
         a.insertionCode == b.insertionCode && a.serial == b.serial && a.letter == b.letter &&
         a.atomicNumber == b.atomicNumber && a.hetatm == b.hetatm && sameBits(a.bFactor, b.bFactor) &&
         sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z) &&
         std::memcmp(a.bonds, b.bonds, sizeof a.bonds) == 0;
}

void checkSame(const Converter& memory, const Converter& file) {
  require(memory.status == file.status, "memory and file readings differ in status");
  const Molecule& a = *memory.molecule;
  const Molecule& b = *file.molecule;
  // The counts must match before the loop, which indexes both tables by the first one's count.
  require(a.atomCount == b.atomCount, "memory and file readings differ in atoms");
  for (std::int32_t i = 0; i < a.atomCount; ++i)
    require(sameAtom(a.atoms[i], b.atoms[i]), "memory and file readings differ in an atom");
  require(a.secondaryStructure.size() == b.secondaryStructure.size(),
          "memory and file readings differ in secondary structure");
}

}  // namespace
}  // namespace molworld::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace molworld;
  using namespace molworld::fuzz;
  std::string text(reinterpret_cast<const char*>(data), size);
  std::filesystem::path path = scratchDir() / "input.pdb";
  // The file has to hold this input before the first converter opens it, as the path is the same
  // for every input of the process.
  writeBytes(path, data, size);

  Converter fromFile(nullptr, nullConsole());
  fromFile.status = fromFile.loadPdb(path.string());
  checkLoaded(fromFile);

  // zlib decodes what starts like gzip: all other bytes, PDB or mmCIF, NUL
  // bytes included, read the same from memory.
  if (size > 0 && data[0] == 0x1f) return 0;
  Converter fromMemory(nullptr, nullConsole());
  fromMemory.status = fromMemory.loadPdb(std::make_unique<StringLineSource>(text));
  checkLoaded(fromMemory);
  checkSame(fromMemory, fromFile);
  return 0;
}
