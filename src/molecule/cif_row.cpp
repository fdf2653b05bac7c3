/*
 * Turns mmCIF tags and row values into the program's atoms and its helix and strand ranges. The
 * reader first maps each tag, in lower case, to a category and a column slot, fills a Row slot by
 * slot, and then hands the full row to the converter of its category. No state is kept here
 * between rows, so rows convert independently. Missing type symbol or coordinate columns, and
 * coordinates that are no finite number, throw CifRefusal, which ends the whole read; unreadable
 * serials, residue numbers and B-factors fall back to a default.
 */
#include "molecule/cif_row.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "molecule/element.h"

namespace molworld::cif {
namespace {

struct TagField {
  std::string_view tag;  // lower case
  Category category;
  // The slot in Row. Helix and strand tags share the range slots, so a slot says nothing without
  // its category.
  int field;
};

// Tags must be lower case and complete, as fieldOf compares them whole. Paired columns are written
// as base plus offset, so that one function can read either partner or either end of a range when
// given the base.
constexpr TagField kTagFields[] = {
    {"_atom_site.group_pdb", Category::AtomSite, kGroupPdb},
    {"_atom_site.id", Category::AtomSite, kId},
    {"_atom_site.type_symbol", Category::AtomSite, kTypeSymbol},
    {"_atom_site.label_atom_id", Category::AtomSite, kLabelAtomId},
    {"_atom_site.auth_atom_id", Category::AtomSite, kAuthAtomId},
    {"_atom_site.label_alt_id", Category::AtomSite, kLabelAltId},
    {"_atom_site.label_comp_id", Category::AtomSite, kLabelCompId},
    {"_atom_site.auth_comp_id", Category::AtomSite, kAuthCompId},
    {"_atom_site.label_asym_id", Category::AtomSite, kLabelAsymId},
    {"_atom_site.auth_asym_id", Category::AtomSite, kAuthAsymId},
    {"_atom_site.label_seq_id", Category::AtomSite, kLabelSeqId},
    {"_atom_site.auth_seq_id", Category::AtomSite, kAuthSeqId},
    {"_atom_site.pdbx_pdb_ins_code", Category::AtomSite, kInsCode},
    {"_atom_site.cartn_x", Category::AtomSite, kCartnX},
    {"_atom_site.cartn_y", Category::AtomSite, kCartnY},
    {"_atom_site.cartn_z", Category::AtomSite, kCartnZ},
    {"_atom_site.b_iso_or_equiv", Category::AtomSite, kBIso},
    {"_atom_site.pdbx_pdb_model_num", Category::AtomSite, kModelNumber},
    {"_struct_conn.conn_type_id", Category::StructConn, kConnType},
    {"_struct_conn.ptnr1_label_asym_id", Category::StructConn, kPartner1 + kAsym},
    {"_struct_conn.ptnr1_label_seq_id", Category::StructConn, kPartner1 + kSeq},
    {"_struct_conn.ptnr1_label_atom_id", Category::StructConn, kPartner1 + kAtomName},
    {"_struct_conn.pdbx_ptnr1_label_alt_id", Category::StructConn, kPartner1 + kAlt},
    {"_struct_conn.ptnr1_auth_seq_id", Category::StructConn, kPartner1 + kAuthSeq},
    {"_struct_conn.pdbx_ptnr1_pdb_ins_code", Category::StructConn, kPartner1 + kIns},
    {"_struct_conn.ptnr2_label_asym_id", Category::StructConn, kPartner2 + kAsym},
    {"_struct_conn.ptnr2_label_seq_id", Category::StructConn, kPartner2 + kSeq},
    {"_struct_conn.ptnr2_label_atom_id", Category::StructConn, kPartner2 + kAtomName},
    {"_struct_conn.pdbx_ptnr2_label_alt_id", Category::StructConn, kPartner2 + kAlt},
    {"_struct_conn.ptnr2_auth_seq_id", Category::StructConn, kPartner2 + kAuthSeq},
    {"_struct_conn.pdbx_ptnr2_pdb_ins_code", Category::StructConn, kPartner2 + kIns},
    {"_struct_conn.ptnr2_symmetry", Category::StructConn, kPartner2Symmetry},
    {"_struct_conf.conf_type_id", Category::StructConf, kConfType},
    {"_struct_conf.beg_auth_asym_id", Category::StructConf, kRangeFirst + kRangeAuthAsym},
    {"_struct_conf.beg_label_asym_id", Category::StructConf, kRangeFirst + kRangeLabelAsym},
    {"_struct_conf.beg_auth_seq_id", Category::StructConf, kRangeFirst + kRangeAuthSeq},
    {"_struct_conf.beg_label_seq_id", Category::StructConf, kRangeFirst + kRangeLabelSeq},
    {"_struct_conf.pdbx_beg_pdb_ins_code", Category::StructConf, kRangeFirst + kRangeIns},
    {"_struct_conf.end_auth_asym_id", Category::StructConf, kRangeLast + kRangeAuthAsym},
    {"_struct_conf.end_label_asym_id", Category::StructConf, kRangeLast + kRangeLabelAsym},
    {"_struct_conf.end_auth_seq_id", Category::StructConf, kRangeLast + kRangeAuthSeq},
    {"_struct_conf.end_label_seq_id", Category::StructConf, kRangeLast + kRangeLabelSeq},
    {"_struct_conf.pdbx_end_pdb_ins_code", Category::StructConf, kRangeLast + kRangeIns},
    {"_struct_conf.pdbx_pdb_helix_class", Category::StructConf, kHelixClass},
    {"_struct_sheet_range.beg_auth_asym_id", Category::StructSheetRange, kRangeFirst + kRangeAuthAsym},
    {"_struct_sheet_range.beg_label_asym_id", Category::StructSheetRange, kRangeFirst + kRangeLabelAsym},
    {"_struct_sheet_range.beg_auth_seq_id", Category::StructSheetRange, kRangeFirst + kRangeAuthSeq},
    {"_struct_sheet_range.beg_label_seq_id", Category::StructSheetRange, kRangeFirst + kRangeLabelSeq},
    {"_struct_sheet_range.pdbx_beg_pdb_ins_code", Category::StructSheetRange, kRangeFirst + kRangeIns},
    {"_struct_sheet_range.end_auth_asym_id", Category::StructSheetRange, kRangeLast + kRangeAuthAsym},
    {"_struct_sheet_range.end_label_asym_id", Category::StructSheetRange, kRangeLast + kRangeLabelAsym},
    {"_struct_sheet_range.end_auth_seq_id", Category::StructSheetRange, kRangeLast + kRangeAuthSeq},
    {"_struct_sheet_range.end_label_seq_id", Category::StructSheetRange, kRangeLast + kRangeLabelSeq},
    {"_struct_sheet_range.pdbx_end_pdb_ins_code", Category::StructSheetRange, kRangeLast + kRangeIns},
};

// The closing dot keeps longer category names out: "_struct_conn_type.id" does not match
// "_struct_conn.", nor "_atom_site_anisotrop.id" "_atom_site.".
constexpr std::string_view kAtomSitePrefix = "_atom_site.";
constexpr std::string_view kStructConnPrefix = "_struct_conn.";
constexpr std::string_view kStructConfPrefix = "_struct_conf.";
constexpr std::string_view kStructSheetRangePrefix = "_struct_sheet_range.";

// A number as its text gives it in single precision, when the whole text
// is one (a leading '+' allowed); none for anything else. A number too
// small for single precision is 0 or the nearest denormal; one too large
// is none.
std::optional<float> number(std::string_view text) {
  // std::from_chars accepts no '+'.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  float value = 0;
  auto [stop, error] = std::from_chars(text.data(), end, value);
  // The whole text must be used up: "1.25(3)" stops at the bracket and gives none, not 1.25.
  if (stop != end || text.empty()) return std::nullopt;
  // from_chars reports too large and too small with the same error and leaves value unset, so a
  // second parse in double tells them apart: 1e50 is above 1 and gives none, 1e-50 is below and
  // becomes 0.
  if (error == std::errc::result_out_of_range) {
    double wide = 0;
    auto [wideStop, wideError] = std::from_chars(text.data(), end, wide);
    if (wideStop != end || wideError != std::errc() || std::abs(wide) > 1) return std::nullopt;
    value = static_cast<float>(wide);
  } else if (error != std::errc()) {
    return std::nullopt;
  }
  // from_chars also reads "inf" and "nan" without error. BondGrid needs finite coordinates, so
  // they must stop here.
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// Indexed by axis, in the order of the coordinate slots.
constexpr const char* kCoordinateNames[] = {"Cartn_x", "Cartn_y", "Cartn_z"};

// The coordinate of the row in column field (kCartnX + axis).
float coordinate(const Row& row, int axis, std::size_t rowNumber) {
  // A null value goes on as empty text, which number turns into none, so it is refused like any
  // other bad text. Adding the axis relies on the three coordinate slots being consecutive.
  std::optional<float> value = number(row.null(kCartnX + axis) ? "" : row.text(kCartnX + axis));
  if (!value) {
    constexpr std::size_t kShown = 24;  // of a value that may be a long text field
    std::string given = row.values[std::size_t(kCartnX + axis)].substr(0, kShown);
    // CifState counts rows from 1 and includes those of later models, so the number fits the
    // file's rows, not the atom table. readCif passes this text on as structure.refusal.
    throw CifRefusal("_atom_site row " + std::to_string(rowNumber) + " (id " +
                     std::string(row.null(kId) ? "?" : row.text(kId)) + "): " + kCoordinateNames[axis] + " " +
                     given + " is no finite number");
  }
  return *value;
}

// A B-factor that is no number reads as 0: nothing is placed by it.
float bFactor(const Row& row) { return row.null(kBIso) ? 0 : number(row.text(kBIso)).value_or(0); }

// An integer as atoi reads it; none for no number and for one out of range.
int integer(std::string_view text, int none) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end of the text is not checked, unlike in number: "12A" gives 12. "3000000000" overflows
  // int and gives none.
  return error == std::errc() ? value : none;
}

std::string upperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

// Column 14 of the PDB record of this atom: a name shorter than four
// characters of a one-letter element starts in column 14, any other in
// column 13 (a missing type symbol counts as two letters).
char column14(std::string_view name, std::string_view typeSymbol) {
  // Name "CA" of type "C" starts in column 14, giving 'C'; "CA" of type "CA" (calcium) starts in
  // column 13, giving 'A'. "HG21" of type "H" fills all four columns and gives 'G'. A one-letter
  // name placed in column 13 leaves a blank.
  bool fromColumn14 = typeSymbol.size() == 1 && name.size() < 4;
  std::size_t at = fromColumn14 ? 0 : 1;
  return at < name.size() ? name[at] : ' ';
}

}  // namespace

// The result is a view into raw and lives no longer than it does.
std::string_view unquoted(std::string_view raw) {
  if (raw.empty() || isNull(raw)) return {};
  if (raw.front() == '"' || raw.front() == '\'') return raw.substr(1, raw.size() - 2);
  // A text field ends in a line break and ';', both dropped with the opening ';'. ";ab\n;" has 5
  // characters and keeps 5 - 3 = 2, "ab"; with "\r\n" it has 6 and keeps 6 - 4 = 2. A plain value
  // such as ";x" has no line break before its last character and stays whole.
  if (raw.front() == ';' && raw.size() > 2 && raw[raw.size() - 2] == '\n') {
    bool crlf = raw[raw.size() - 3] == '\r';
    return raw.substr(1, raw.size() - (crlf ? 4 : 3));
  }
  return raw;
}

// A text shorter than the prefix is simply unequal, as substr cuts at its end.
bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Changes ASCII letters only, whatever the locale. CifState compares tags, block names and frame
// names in this form, so it also decides which of them count as duplicates.
std::string lowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

Category categoryOf(std::string_view lowerTag) {
  if (startsWith(lowerTag, kAtomSitePrefix)) return Category::AtomSite;
  if (startsWith(lowerTag, kStructConnPrefix)) return Category::StructConn;
  if (startsWith(lowerTag, kStructConfPrefix)) return Category::StructConf;
  if (startsWith(lowerTag, kStructSheetRangePrefix)) return Category::StructSheetRange;
  return Category::None;
}

// A linear search is enough: it runs once per tag, not per value. For -1 the reader drops the
// column's values, even within a category it reads.
int fieldOf(std::string_view lowerTag) {
  for (const TagField& t : kTagFields)
    if (t.tag == lowerTag) return t.field;
  return -1;
}

Atom atomOf(const Row& row, std::size_t rowNumber) {
  // given tells whether the column exists, not whether this row has a value in it: a loop sets it
  // for every column it names. A null type symbol therefore passes here, while a null coordinate
  // is refused further down.
  if (!row.given[kTypeSymbol]) throw CifRefusal("the _atom_site rows have no type_symbol");
  if (!row.given[kCartnX] || !row.given[kCartnY] || !row.given[kCartnZ])
    throw CifRefusal("the _atom_site rows lack Cartn_x, Cartn_y or Cartn_z");
  Atom atom;
  std::string typeSymbol = upperCase(row.text(kTypeSymbol));
  std::string_view name = row.textOr(kAuthAtomId, kLabelAtomId);
  // The PDB element field is two columns wide and right-aligned, so "C" becomes " C" while "CA"
  // stays as it is.
  std::string symbol = typeSymbol.size() == 1 ? " " + typeSymbol : typeSymbol;
  atom.letter = elementLetter(symbol, column14(name, typeSymbol));
  atom.atomicNumber = atomicNumber(symbol, column14(name, typeSymbol));
  atom.serial = row.null(kId) ? kNoSerial : integer(row.text(kId), kNoSerial);
  atom.name.assign(name);
  atom.residueName.assign(row.textOr(kAuthCompId, kLabelCompId));
  atom.chain.assign(row.textOr(kAuthAsymId, kLabelAsymId));
  atom.residueNumber = integer(row.textOr(kAuthSeqId, kLabelSeqId), 0);
  std::string_view insertion = row.text(kInsCode);
  // One character is kept, and a blank stands for none, as in a PDB column; altLoc below follows
  // the same rule.
  atom.insertionCode = insertion.empty() ? ' ' : insertion.front();
  atom.x = coordinate(row, 0, rowNumber);
  atom.y = coordinate(row, 1, rowNumber);
  atom.z = coordinate(row, 2, rowNumber);
  atom.bFactor = bFactor(row);
  std::string_view alt = row.text(kLabelAltId);
  atom.altLoc = alt.empty() ? ' ' : alt.front();
  atom.hetatm = upperCase(row.text(kGroupPdb)) == "HETATM";
  return atom;
}

namespace {

// The residue of a range whose columns start at base (kRangeFirst or
// kRangeLast).
ResidueId residueOf(const Row& row, int base) {
  // Takes chain, number and insertion code from the same kinds of column, with the same defaults,
  // as atomOf does, so that the ends of a range can be matched to atoms.
  ResidueId residue;
  residue.chain.assign(row.textOr(base + kRangeAuthAsym, base + kRangeLabelAsym));
  residue.number = integer(row.textOr(base + kRangeAuthSeq, base + kRangeLabelSeq), 0);
  std::string_view insertion = row.text(base + kRangeIns);
  residue.insertionCode = insertion.empty() ? ' ' : insertion.front();
  return residue;
}

}  // namespace

bool helixOf(const Row& row, SecondaryRange& helix) {
  // _struct_conf can list turns and other shapes too; only types such as HELX_P pass. On false,
  // helix is left untouched.
  if (!startsWith(lowerCase(row.text(kConfType)), "helx")) return false;
  int helixClass = integer(row.text(kHelixClass), 0);
  helix.kind = SecondaryKind::Helix;
  // Class 5 is kept; 12, a missing class or one that is no number becomes 0. The range test comes
  // before the cast, which would otherwise wrap 257 to 1.
  helix.helixClass = helixClass >= 1 && helixClass <= 10 ? static_cast<std::uint8_t>(helixClass) : 0;
  helix.first = residueOf(row, kRangeFirst);
  helix.last = residueOf(row, kRangeLast);
  return true;
}

// Needs no type test, unlike helixOf: each row of this category is taken as one strand.
SecondaryRange strandOf(const Row& row) {
  SecondaryRange strand;
  strand.kind = SecondaryKind::Strand;
  strand.first = residueOf(row, kRangeFirst);
  strand.last = residueOf(row, kRangeLast);
  return strand;
}

}  // namespace molworld::cif
