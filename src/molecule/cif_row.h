#pragma once
// The rows of the two mmCIF categories loading reads, _atom_site and
// _struct_conn, as the CIF grammar hands over their values, and the atom an
// _atom_site row gives. Kept to C++17: the reader that includes gemmi is
// compiled so.
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "molecule/atom.h"
#include "molecule/secondary_structure.h"

namespace molworld::cif {

// The columns read. A partner of a _struct_conn row takes six of them.
enum Field : int {
  kGroupPdb,
  kId,
  kTypeSymbol,
  kLabelAtomId,
  kAuthAtomId,
  kLabelAltId,
  kLabelCompId,
  kAuthCompId,
  kLabelAsymId,
  kAuthAsymId,
  kLabelSeqId,
  kAuthSeqId,
  kInsCode,
  kCartnX,
  kCartnY,
  kCartnZ,
  kBIso,
  kModelNumber,
  kAtomFields,
  kConnType = 0,
  kPartner1 = 1,  // then asym, seq, atom, alt, auth seq, insertion code
  kPartner2 = 7,
  kPartner2Symmetry = 13,
  kConnFields = 14,
  // _struct_conf (helices) and _struct_sheet_range (strands): the type, the
  // first residue, the last (each by its columns below), the helix class.
  kConfType = 0,
  kRangeFirst = 1,
  kRangeLast = 6,
  kHelixClass = 11,
  kRangeFields = 12,
};
constexpr int kMostFields = kAtomFields > kConnFields ? kAtomFields : kConnFields;
static_assert(kRangeFields <= kMostFields);
// The columns of a partner, from its first.
constexpr int kAsym = 0, kSeq = 1, kAtomName = 2, kAlt = 3, kAuthSeq = 4, kIns = 5;
// The columns of a residue of a range, from its first.
constexpr int kRangeAuthAsym = 0, kRangeLabelAsym = 1, kRangeAuthSeq = 2, kRangeLabelSeq = 3, kRangeIns = 4;

enum class Category { None, AtomSite, StructConn, StructConf, StructSheetRange };
constexpr int kCategories = 5;

// The category of a tag in lower case.
Category categoryOf(std::string_view lowerTag);
// The column of a tag (lower case) in its category; -1 for a column not read.
int fieldOf(std::string_view lowerTag);

std::string lowerCase(std::string_view text);
bool startsWith(std::string_view text, std::string_view prefix);

// A value as the grammar matched it: '?' and '.' stand for no value; quotes
// and text-field delimiters are not part of it (as gemmi's as_string reads).
inline bool isNull(std::string_view raw) { return raw == "?" || raw == "."; }

// The value without its quotes or text-field delimiters; empty for no value.
std::string_view unquoted(std::string_view raw);

// The values of one row in the columns read.
struct Row {
  std::array<std::string, kMostFields> values;
  std::array<bool, kMostFields> given{};

  bool null(int field) const { return !given[field] || isNull(values[field]); }
  std::string_view text(int field) const {
    return given[field] ? unquoted(values[field]) : std::string_view();
  }
  // The first of two columns that holds a value.
  std::string_view textOr(int field, int fallback) const { return text(null(field) ? fallback : field); }
  bool any() const {
    for (bool g : given)
      if (g) return true;
    return false;
  }
  void clear() { given.fill(false); }
};

// Why a text that parses as CIF is refused all the same, in a sentence that
// names what is wrong and where.
class CifRefusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The atom of an _atom_site row (the rowNumber-th of its category, from 1),
// as the PDB reader gives it for the PDB record of the same atom: the
// element by the element columns' rule, the author's names and numbers
// first, coordinates in single precision. Throws CifRefusal where the row
// has no type_symbol or lacks a coordinate column (as gemmi's reader
// refuses such a loop), or a coordinate is no number, not finite or beyond
// single precision ("?", ".", "nan", "inf", "1e39", "12.5xy").
Atom atomOf(const Row& row, std::size_t rowNumber);

// The helix of a _struct_conf row, named by the author's chains and numbers
// first (as the atoms are); false for a row of another type (a turn).
bool helixOf(const Row& row, SecondaryRange& helix);
// The strand of a _struct_sheet_range row.
SecondaryRange strandOf(const Row& row);

}  // namespace molworld::cif
