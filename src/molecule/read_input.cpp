// Reading the input once, as PDB text or as mmCIF, whichever its start shows.
#include <algorithm>
#include <limits>
#include <new>

#include "molecule/molecule.h"

namespace molworld {
namespace {

// The start of the input that decides its format: enough for any run of
// blank and comment lines ahead of an mmCIF file's first data block.
constexpr std::size_t kFormatWindow = 1 << 16;

}  // namespace

InputResult Molecule::readInput() {
  if (!inputRead_) {
    inputResult_ = readOnce();
    inputRead_ = true;
  }
  return inputResult_;
}

InputResult Molecule::readOnce() {
  if (!input) return InputResult::Unreadable;
  try {
    if (startsAsCif(input->peek(kFormatWindow))) {
      cif_ = true;
      CifResult result = readCif(*input, cifStructure_);
      if (result == CifResult::Read) return InputResult::Read;
      refusal_ = cifStructure_.refusal;
      cifStructure_ = CifStructure();
      return result == CifResult::Malformed ? InputResult::Malformed : InputResult::Unreadable;
    }
    bool read = pdbText_.read(*input);
    if (read && !pdbText_.holdsAtomSiteItems()) return InputResult::Read;
    pdbText_ = PdbText();
    if (!read) return InputResult::Unreadable;
    refusal_ = "the text holds _atom_site items but no data_ block header";
    return InputResult::Malformed;
  } catch (const std::bad_alloc&) {
    pdbText_ = PdbText();
    cifStructure_ = CifStructure();
    return InputResult::NoMemory;
  }
}

std::int32_t Molecule::countAtoms() {
  if (readInput() != InputResult::Read) return 0;
  std::size_t count = cif_ ? cifStructure_.atoms.size() : pdbText_.atomRecords().size();
  return static_cast<std::int32_t>(std::min<std::size_t>(count, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace molworld
